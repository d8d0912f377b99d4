"""The asset check on the committed set, and on copies with one fault each."""

import json
import math
import os
import shutil
import tempfile
import unittest

import check_assets
from assetgen import wav

from .paths import ASSETS


class CommittedAssetsTest(unittest.TestCase):
    def test_the_committed_set_passes(self):
        self.assertEqual(check_assets.check_all(ASSETS), [])


class FaultTest(unittest.TestCase):
    """Each case copies the parts it needs and breaks one thing; the problem must name the file
    and the field."""

    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name
        for sub in ("animations", "models", "flags", "flagsNew", "sounds", "music", "Textures"):
            shutil.copytree(os.path.join(ASSETS, sub), os.path.join(self.root, sub))

    def tearDown(self):
        self.dir.cleanup()

    def edit_clips(self, change):
        path = os.path.join(self.root, "animations", "field_player.clips.json")
        with open(path) as f:
            data = json.load(f)
        change(data)
        with open(path, "w") as f:
            json.dump(data, f)
        return check_assets.check_clip_set(self.root, "field_player", check_assets.FIELD_CLIPS)

    def clip(self, data, name):
        return next(c for c in data["clips"] if c["name"] == name)

    def test_clip_set_faults(self):
        cases = [
            ("length differs from the animation", lambda d: self.clip(d, "pass").update(length=0.5), "clips[5].length"),
            ("a waited-for clip loops", lambda d: self.clip(d, "tackle").update(loop=True), "clips[8].loop"),
            ("a run plays once", lambda d: self.clip(d, "running").update(loop=False), "clips[3].loop"),
            ("no animation of that name", lambda d: self.clip(d, "fight").update(name="punch"), "clips[10].name"),
            ("a required clip missing", lambda d: d["clips"].pop(), "no clip backwards"),
            ("an unknown key", lambda d: self.clip(d, "rest").update(speed=2), "clips[0]"),
        ]
        for what, change, field in cases:
            with self.subTest(what):
                shutil.copy(os.path.join(ASSETS, "animations", "field_player.clips.json"),
                            os.path.join(self.root, "animations"))
                problems = self.edit_clips(change)
                self.assertTrue(any("field_player.clips.json" in p and field in p for p in problems), problems)

    def test_flag_order_and_count(self):
        flags = os.path.join(self.root, "flags")
        os.rename(os.path.join(flags, "03_brazil.png"), os.path.join(flags, "03_chile.png"))
        os.remove(os.path.join(flags, "04_chile.png"))
        problems = check_assets.check_images(self.root)
        self.assertTrue(any("flags: 16 images, expected 17" in p for p in problems), problems)
        self.assertTrue(any("03_chile.png: entry 3 should be 03_brazil.png" in p for p in problems), problems)

    def test_missing_kit_is_named(self):
        os.remove(os.path.join(self.root, "Textures", "uniform_wales.png"))
        problems = check_assets.check_images(self.root)
        self.assertTrue(any("uniform_wales.png" in p for p in problems), problems)

    def test_sound_format_and_loop_seam(self):
        wav.write(os.path.join(self.root, "sounds", "kick.wav"), [0.0] * 100, rate=44100)
        tone = [0.5 * math.sin(2 * math.pi * 220 * i / wav.RATE) for i in range(10 * wav.RATE)]
        tone[-1] = -0.9
        wav.write(os.path.join(self.root, "music", "GameMusic.wav"), tone)
        problems = check_assets.check_sounds(self.root)
        self.assertTrue(any("kick.wav: format: 44100 Hz" in p for p in problems), problems)
        self.assertTrue(any("GameMusic.wav: loop seam" in p for p in problems), problems)


if __name__ == "__main__":
    unittest.main()
