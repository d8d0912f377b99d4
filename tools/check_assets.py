#!/usr/bin/env python3
"""Loads the generated assets back and checks them against what the game relies on.

    python3 tools/check_assets.py [--assets DIR]

Prints one line per problem (naming the file and field) and exits non-zero if there is any.
"""

import argparse
import json
import os
import sys
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from assetgen import gltf_check, png, wav  # noqa: E402

TEAMS = ["uniform_argentina", "uniform_belgium", "uniform_brazil", "uniform_chile", "uniform_colambia",
         "uniform_croatia", "uniform_england", "uniform_france", "uniform_germany", "uniform_italy",
         "uniform_poland", "uniform_portagal", "uniform_spain", "uniform_switzerland", "uniform_uraguway",
         "uniform_wales"]
# The flag entry n + 1 is the flag of team n: the country each file name must carry.
COUNTRIES = ["none", "argentina", "belgium", "brazil", "chile", "colombia", "croatia", "england", "france",
             "germany", "italy", "poland", "portugal", "spain", "switzerland", "uruguay", "wales"]

FIELD_CLIPS = ["rest", "starting", "starting_ball", "running", "running_ball", "pass", "shoot", "turn", "tackle",
               "jump_backwards_bucle", "fight", "saque_banda", "saque_esquina", "backwards"]
GOALKEEPER_CLIPS = ["goalkeeper_rest", "running", "goalkeeper_get_ball_front", "goalkeeper_catch_ball",
                    "goalkeeper_throw_out", "goalkeeper_clear_left_up", "goalkeeper_clear_right_up",
                    "goalkeeper_clear_left_down", "goalkeeper_clear_right_down", "rest", "backwards",
                    "saque_esquina"]
# Clips the game loops; every other clip is one a state waits to end, so it must play once.
LOOPING = {"rest", "running", "running_ball", "fight", "goalkeeper_rest"}
JOINTS = ["Hips", "Spine", "Head", "Hand_R", "Hand_L", "UpperArm_L", "UpperArm_R", "LowerArm_L", "LowerArm_R",
          "UpperLeg_L", "UpperLeg_R", "LowerLeg_L", "LowerLeg_R", "Foot_L", "Foot_R"]
SOUNDS = ["kick", "whistle", "whistle_long", "whistle_final", "crowd", "goal", "click", "combo_1", "combo_2",
          "combo_3", "post"]
LOOPS = {"music/MenuMusic": (8.0, 16.0), "music/GameMusic": (8.0, 16.0), "sounds/crowd": (4.0, 16.0)}


def check_clip_set(root, name, required):
    path = os.path.join(root, "animations", name + ".clips.json")
    problems = []
    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError) as e:
        return [f"{path}: {e}"]
    if set(data) != {"model", "clips"}:
        problems.append(f"{path}: top level: expected the keys model and clips, got {sorted(data)}")
    model = os.path.join(root, data.get("model", "") + ".gltf")
    doc, model_problems = gltf_check.check(model)
    problems += model_problems
    if doc is None:
        return problems
    names = [n.get("name") for n in doc.json["nodes"]]
    for j in JOINTS:
        if j not in names:
            problems.append(f"{model}: nodes: no joint named {j}")
    seen = set()
    for i, clip in enumerate(data.get("clips", [])):
        field = f"{path}: clips[{i}]"
        if set(clip) != {"name", "length", "loop"}:
            problems.append(f"{field}: expected the keys name, length and loop, got {sorted(clip)}")
            continue
        n = clip["name"]
        if n in seen:
            problems.append(f"{field}.name: {n} appears twice")
        seen.add(n)
        if not isinstance(clip["length"], (int, float)) or clip["length"] <= 0:
            problems.append(f"{field}.length: expected a number greater than 0")
            continue
        if clip["loop"] != (n in LOOPING):
            problems.append(f"{field}.loop: {n} should {'loop' if n in LOOPING else 'play once'}")
        length = gltf_check.animation_length(doc, n)
        if length is None:
            problems.append(f"{field}.name: {model} has no animation {n}")
        elif abs(length - clip["length"]) > 1e-4:
            problems.append(f"{field}.length: {clip['length']} but the animation in {model} lasts {length}")
    for n in required:
        if n not in seen:
            problems.append(f"{path}: clips: no clip {n}")
    return problems


def check_images(root):
    problems = []
    for name in TEAMS:
        problems += _image(os.path.join(root, "Textures", name + ".png"), (256, 256))
    for folder in ("flags", "flagsNew"):
        files = sorted(f for f in os.listdir(os.path.join(root, folder)) if f.endswith(".png")) \
            if os.path.isdir(os.path.join(root, folder)) else []
        if len(files) != len(COUNTRIES):
            problems.append(f"{os.path.join(root, folder)}: {len(files)} images, expected {len(COUNTRIES)}")
        for n, (f, country) in enumerate(zip(files, COUNTRIES)):
            if f != "%02d_%s.png" % (n, country):
                problems.append(f"{os.path.join(root, folder, f)}: entry {n} should be {n:02d}_{country}.png")
            problems += _image(os.path.join(root, folder, f))
    return problems


def _image(path, size=None):
    try:
        w, h, _ = png.read(path)
    except (OSError, ValueError) as e:
        return [f"{path}: {e}"]
    if size and (w, h) != size:
        return [f"{path}: size: {w}x{h}, expected {size[0]}x{size[1]}"]
    if not (16 <= w <= 512 and 16 <= h <= 512):
        return [f"{path}: size: {w}x{h} is outside 16..512"]
    return []


def check_sounds(root):
    problems = []
    files = [os.path.join("sounds", s) for s in SOUNDS] + ["music/MenuMusic", "music/GameMusic"]
    for name in files:
        path = os.path.join(root, name + ".wav")
        try:
            rate, channels, width, x = wav.read(path)
        except (OSError, EOFError, wave.Error) as e:
            problems.append(f"{path}: {e}")
            continue
        if (rate, channels, width) != (wav.RATE, 1, 2):
            problems.append(f"{path}: format: {rate} Hz, {channels} channels, {8 * width}-bit; expected 22050 Hz mono 16-bit")
            continue
        if name in LOOPS:
            lo, hi = LOOPS[name]
            seconds = len(x) / rate
            if not lo <= seconds <= hi:
                problems.append(f"{path}: length: {seconds:.2f} s, expected {lo}..{hi} s")
            problems += seam_problems(path, x)
    return problems


def seam_problems(path, x):
    """A loop joins cleanly when the step from its last sample to its first is no bigger than
    the steps the sound takes anyway (its 99th percentile)."""
    if len(x) < 100:
        return [f"{path}: too short to loop"]
    steps = sorted(abs(x[i] - x[i - 1]) for i in range(1, len(x)))
    typical = steps[int(len(steps) * 0.99)]
    seam = abs(x[0] - x[-1])
    if seam > typical:
        return [f"{path}: loop seam: a step of {seam:.4f} from the last sample to the first (the sound's own steps reach {typical:.4f})"]
    return []


def check_models(root):
    problems = []
    for name in ("pitch", "goal_frame", "goal_net", "stand", "board", "sky_dome", "ball", "shadow", "ball_shadow", "marker"):
        _, p = gltf_check.check(os.path.join(root, "models", name + ".gltf"))
        problems += p
    return problems


def check_all(root):
    return (check_clip_set(root, "field_player", FIELD_CLIPS) + check_clip_set(root, "goalkeeper", GOALKEEPER_CLIPS)
            + check_images(root) + check_sounds(root) + check_models(root))


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--assets", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets"))
    args = ap.parse_args(argv)
    problems = check_all(args.assets)
    for p in problems:
        print(p)
    print("assets: " + ("ok" if not problems else f"{len(problems)} problem(s)"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
