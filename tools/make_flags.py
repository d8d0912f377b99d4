#!/usr/bin/env python3
"""Writes the two flag sets: flags/ for the match display and flagsNew/ for the team-selection
screens, each seventeen images named NN_<country>.png so that file-name order is the stored
order (00 is the blank entry, NN = team id + 1).

    python3 tools/make_flags.py [--assets DIR]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from assetgen.canvas import Canvas  # noqa: E402
from assetgen.flag_painter import FLAGS  # noqa: E402

MATCH_SIZE = (192, 128)
SELECTION_SIZE = (256, 176)


def match_flag(draw):
    w, h = MATCH_SIZE
    c = Canvas(w, h)
    draw(c, (0, 0, w, h))
    return c


def selection_flag(draw):
    """A framed card: the flag with rounded corners, a white rim, a drop shadow and a soft
    highlight across its top half."""
    w, h = SELECTION_SIZE
    flag = Canvas(w, h)
    box = (14, 12, w - 14, h - 20)
    draw(flag, box)
    c = Canvas(w, h)
    c.rect(box[0] - 2, box[1] + 4, box[2] + 4, box[3] + 10, (0, 0, 0, 0.35), radius=16, soft=6)
    c.rect(box[0] - 6, box[1] - 6, box[2] + 6, box[3] + 6, "#ffffff", radius=16)
    x0, y0, x1, y1 = box
    r = 11.0
    for y in range(y0, y1):
        for x in range(x0, x1):
            qx = max(abs(x + 0.5 - (x0 + x1) / 2) - ((x1 - x0) / 2 - r), 0.0)
            qy = max(abs(y + 0.5 - (y0 + y1) / 2) - ((y1 - y0) / 2 - r), 0.0)
            cov = min(1.0, max(0.0, r + 0.5 - (qx * qx + qy * qy) ** 0.5))
            c.blend(x, y, flag.get(x, y), cov)
    for y in range(y0, y0 + (y1 - y0) // 2):
        a = 0.22 * (1.0 - (y - y0) / ((y1 - y0) / 2))
        for x in range(x0 + 4, x1 - 4):
            c.blend(x, y, (1, 1, 1, a))
    return c


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--assets", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
    args = ap.parse_args(argv)
    for folder, make in (("flags", match_flag), ("flagsNew", selection_flag)):
        out = os.path.join(args.assets, folder)
        os.makedirs(out, exist_ok=True)
        for n, (name, draw) in enumerate(FLAGS):
            make(draw).save(os.path.join(out, "%02d_%s.png" % (n, name)))
    print(f"flags: {len(FLAGS)} in each of flags/ and flagsNew/")


if __name__ == "__main__":
    main()
