#!/usr/bin/env python3
"""Writes the stadium: textures under textures/ and models under models/.

    python3 tools/make_stadium.py [--assets DIR]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from assetgen import stadium_models as models  # noqa: E402
from assetgen import stadium_textures as textures  # noqa: E402

TEXTURES = {
    "grass": textures.grass,
    "crowd": textures.crowd,
    "boards": textures.boards,
    "sky": textures.sky,
    "ball": textures.ball,
    "net": textures.net,
    "shadow": textures.shadow,
    "marker": textures.marker,
}

MODELS = {
    "pitch": models.pitch,
    "goal_frame": models.goal_frame,
    "goal_net": models.goal_net,
    "stand": models.stand,
    "board": models.board,
    "sky_dome": models.sky_dome,
    "ball": models.ball,
    "shadow": lambda: models.quad_upright("../textures/shadow.png", "shadow"),
    "ball_shadow": lambda: models.quad_ground("../textures/shadow.png", "ball_shadow"),
    "marker": lambda: models.quad_ground("../textures/marker.png", "marker"),
}


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--assets", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
    args = ap.parse_args(argv)
    os.makedirs(os.path.join(args.assets, "textures"), exist_ok=True)
    os.makedirs(os.path.join(args.assets, "models"), exist_ok=True)
    for name, make in TEXTURES.items():
        make().save(os.path.join(args.assets, "textures", name + ".png"))
    for name, make in MODELS.items():
        make().save(os.path.join(args.assets, "models", name + ".gltf"))
    print(f"stadium: {len(TEXTURES)} textures, {len(MODELS)} models written")


if __name__ == "__main__":
    main()
