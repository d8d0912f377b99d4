#!/usr/bin/env python3
"""Writes the sound effects under sounds/ (mono, 22050 Hz, 16-bit WAV).

    python3 tools/make_sounds.py [--assets DIR]
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from assetgen import effects, wav  # noqa: E402

SOUNDS = {
    "kick": effects.kick,
    "whistle": effects.whistle,
    "whistle_long": effects.whistle_long,
    "whistle_final": effects.whistle_final,
    "crowd": effects.crowd,
    "goal": effects.goal,
    "click": effects.click,
    "combo_1": lambda: effects.chime(84),
    "combo_2": lambda: effects.chime(88),
    "combo_3": lambda: effects.chime(91),
    "post": effects.post,
}

# Peak level of each effect; the crowd bed sits under everything else.
LEVELS = {"crowd": 0.45, "goal": 0.85}


def normalised(samples, peak):
    top = max(abs(v) for v in samples) or 1.0
    return [v * peak / top for v in samples]


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--assets", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
    args = ap.parse_args(argv)
    out = os.path.join(args.assets, "sounds")
    os.makedirs(out, exist_ok=True)
    for name, make in SOUNDS.items():
        wav.write(os.path.join(out, name + ".wav"), normalised(make(), LEVELS.get(name, 0.89)))
    print(f"sounds: {len(SOUNDS)} effects written")


if __name__ == "__main__":
    main()
