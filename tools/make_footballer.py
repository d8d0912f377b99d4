#!/usr/bin/env python3
"""Writes the footballer model with all its clips, and the two clip set files.

    python3 tools/make_footballer.py [--assets DIR]

Outputs: models/footballer.gltf (+ .bin), animations/field_player.clips.json,
animations/goalkeeper.clips.json under the asset folder.
"""

import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from assetgen import footballer_clips, footballer_model  # noqa: E402

MODEL = "models/footballer"


def clip_set(clips):
    return {"model": MODEL, "clips": [{"name": c.name, "length": c.length, "loop": c.loop} for c in clips]}


def clip_set_text(data):
    """The clip set as JSON with one clip per line."""
    lines = ",\n".join("    " + json.dumps(c) for c in data["clips"])
    return '{\n  "model": %s,\n  "clips": [\n%s\n  ]\n}\n' % (json.dumps(data["model"]), lines)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--assets", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
    args = ap.parse_args(argv)
    field = footballer_clips.field_player_clips()
    keeper = footballer_clips.goalkeeper_clips(field)
    every = list({c.name: c for c in field + keeper}.values())
    os.makedirs(os.path.join(args.assets, "models"), exist_ok=True)
    os.makedirs(os.path.join(args.assets, "animations"), exist_ok=True)
    footballer_model.write(os.path.join(args.assets, MODEL + ".gltf"), every)
    for name, clips in (("field_player", field), ("goalkeeper", keeper)):
        with open(os.path.join(args.assets, "animations", name + ".clips.json"), "w") as f:
            f.write(clip_set_text(clip_set(clips)))
    print(f"footballer: {len(every)} clips written")


if __name__ == "__main__":
    main()
