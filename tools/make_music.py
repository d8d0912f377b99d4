#!/usr/bin/env python3
"""Writes the two music loops, music/MenuMusic.wav and music/GameMusic.wav (mono, 22050 Hz,
16-bit; each loops without a seam).

    python3 tools/make_music.py [--assets DIR]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from assetgen import music, wav  # noqa: E402

TRACKS = {"MenuMusic": music.menu_music, "GameMusic": music.game_music}


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--assets", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
    args = ap.parse_args(argv)
    out = os.path.join(args.assets, "music")
    os.makedirs(out, exist_ok=True)
    for name, make in TRACKS.items():
        wav.write(os.path.join(out, name + ".wav"), make())
    print(f"music: {len(TRACKS)} loops written")


if __name__ == "__main__":
    main()
