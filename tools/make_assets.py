#!/usr/bin/env python3
"""Regenerates every asset the game ships, then checks the result.

    python3 tools/make_assets.py [--assets DIR]

The output is the same on every run (all randomness is seeded), so regenerating leaves the
committed files unchanged unless a generator changed.
"""

import argparse
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import check_assets  # noqa: E402
import make_ads  # noqa: E402
import make_flags  # noqa: E402
import make_footballer  # noqa: E402
import make_kits  # noqa: E402
import make_music  # noqa: E402
import make_sounds  # noqa: E402
import make_stadium  # noqa: E402
import make_ui  # noqa: E402


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--assets", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
    args = ap.parse_args(argv)
    forward = ["--assets", args.assets]
    for tool in (make_footballer, make_kits, make_flags, make_stadium, make_ui, make_sounds, make_music,
                 make_ads):
        tool.main(forward)
    return check_assets.main(forward)


if __name__ == "__main__":
    sys.exit(main())
