#!/usr/bin/env python3
"""Writes the test creatives of the simulated ad network under textures/ads/.

    python3 tools/make_ads.py [--assets DIR]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from assetgen import ad_creatives  # noqa: E402


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--assets", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
    args = ap.parse_args(argv)
    out = os.path.join(args.assets, "textures", "ads")
    os.makedirs(out, exist_ok=True)
    for kind in ad_creatives.SIZES:
        ad_creatives.creative(kind).save(os.path.join(out, kind + ".png"))
    print(f"ads: {len(ad_creatives.SIZES)} creatives written")


if __name__ == "__main__":
    main()
