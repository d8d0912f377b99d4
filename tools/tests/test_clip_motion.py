"""The footballer's clips, read back from the committed model the way the game plays them."""

import json
import math
import os
import unittest

from assetgen import rotation as rot
from assetgen.gltf import Reader
from assetgen.gltf_pose import Posed

from .paths import ASSETS

# The carried ball sits 1/1.5 ahead of the carrier and 0.2 up; a corner ball about one unit
# ahead after the run-up. The ball's radius is the ball model's.
BALL_CARRIED = (0.0, 0.2, 1.0 / 1.5)
BALL_CORNER = (0.0, 0.2, 1.0)
BALL_RADIUS = 0.2


def _clip_sets():
    out = {}
    for name in ("field_player", "goalkeeper"):
        with open(os.path.join(ASSETS, "animations", name + ".clips.json")) as f:
            out[name] = {c["name"]: c for c in json.load(f)["clips"]}
    return out


class ClipMotionTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.posed = Posed(Reader(os.path.join(ASSETS, "models", "footballer.gltf")))
        cls.sets = _clip_sets()
        cls.clips = {**cls.sets["field_player"], **cls.sets["goalkeeper"]}

    def t(self, clip, u):
        return self.clips[clip]["length"] * u

    def joint(self, clip, u, name):
        return self.posed.joint_position(clip, self.t(clip, u), name)

    def foot_gap(self, clip, u, ball):
        pts = self.posed.skinned_vertices(clip, self.t(clip, u), joint="Foot_R")
        return min(math.dist(p, ball) for p in pts) - BALL_RADIUS

    def test_kicks_first_meet_the_ball_at_their_kick_point(self):
        for clip, point, ball in (("pass", 0.3, BALL_CARRIED), ("shoot", 0.2, BALL_CARRIED),
                                  ("saque_esquina", 0.5, BALL_CORNER)):
            with self.subTest(clip):
                self.assertGreater(self.foot_gap(clip, 0.0, ball), 0.15)
                first = next(u / 100 for u in range(0, 101) if self.foot_gap(clip, u / 100, ball) < 0.03)
                self.assertAlmostEqual(first, point, delta=0.03)

    def test_a_shot_winds_up_and_follows_through_further_than_a_pass(self):
        def reach(clip, lo, hi, pick):
            return max(pick(self.joint(clip, u / 50, "Foot_R")) for u in range(int(lo * 50), int(hi * 50) + 1))

        self.assertGreater(reach("shoot", 0.0, 0.2, lambda p: -p[2]), reach("pass", 0.0, 0.3, lambda p: -p[2]) + 0.1)
        self.assertGreater(reach("shoot", 0.2, 0.6, lambda p: p[1]), reach("pass", 0.3, 0.7, lambda p: p[1]) + 0.3)

    def test_tackle_slides_on_the_ground_and_gets_up(self):
        for u in (0.25, 0.4, 0.55):
            self.assertLess(self.joint("tackle", u, "Hips")[1], 0.45, f"at {u}")
        for u in (0.0, 1.0):
            self.assertGreater(self.joint("tackle", u, "Hips")[1], 0.85, f"at {u}")

    def test_turn_faces_the_old_way_then_ends_turned_round(self):
        def facing(u):
            return rot.rotate(self.posed.joint_rotation("turn", self.t("turn", u), "Hips"), (0, 0, 1))[2]

        self.assertGreater(facing(0.25), 0.9)
        self.assertLess(facing(1.0), -0.99)

    def test_throw_in_holds_the_ball_behind_the_head_then_lets_go_in_front(self):
        held = self.posed.joint_position("saque_banda", 0.1, "Hand_R")
        head = self.posed.joint_position("saque_banda", 0.1, "Head")
        self.assertGreater(held[1], 1.5)
        self.assertLess(held[2], head[2] - 0.1)
        released = self.joint("saque_banda", 0.5, "Hand_R")
        self.assertGreater(released[1], 1.5)
        self.assertGreater(released[2], head[2] + 0.2)

    def test_goalkeeper_throw_draws_back_then_releases_high_in_front(self):
        self.assertLess(self.joint("goalkeeper_throw_out", 0.3, "Hand_R")[2], 0.0)
        x, y, z = self.joint("goalkeeper_throw_out", 0.65, "Hand_R")
        self.assertGreater(y, 1.4)
        self.assertGreater(z, 0.3)

    def test_dives_go_to_their_side_high_or_low(self):
        for clip, side, high in (("goalkeeper_clear_left_up", -1, True), ("goalkeeper_clear_right_up", 1, True),
                                 ("goalkeeper_clear_left_down", -1, False), ("goalkeeper_clear_right_down", 1, False)):
            with self.subTest(clip):
                hips = [self.joint(clip, u / 20, "Hips") for u in range(21)]
                self.assertGreater(max(side * p[0] for p in hips), 0.3)
                top = max(p[1] for p in hips)
                if high:
                    self.assertGreater(top, 1.05)
                else:
                    self.assertLess(top, 0.8)
                hand = min(side * -self.joint(clip, u / 20, "Hand_R" if side < 0 else "Hand_L")[0] for u in range(5, 12))
                self.assertLess(hand, -0.6, "the leading hand reaches out to the diving side")

    def test_runs_plant_the_feet_in_turn(self):
        for clip in ("running", "running_ball"):
            with self.subTest(clip):
                r0, l0 = self.joint(clip, 0.0, "Foot_R"), self.joint(clip, 0.0, "Foot_L")
                r5, l5 = self.joint(clip, 0.5, "Foot_R"), self.joint(clip, 0.5, "Foot_L")
                self.assertGreater(r0[2], l0[2] + 0.3)
                self.assertGreater(l5[2], r5[2] + 0.3)

    def test_loops_end_where_they_start(self):
        for name, clip in self.clips.items():
            if not clip["loop"]:
                continue
            with self.subTest(name):
                start = self.posed.local(name, 0.0)
                end = self.posed.local(name, clip["length"])
                for node, (t0, q0) in start.items():
                    t1, q1 = end[node]
                    self.assertLess(max(abs(a - b) for a, b in zip(t0, t1)), 1e-4)
                    self.assertLess(rot.angle_between(q0, q1), 0.1)

    def test_body_stays_above_the_ground(self):
        for name, clip in self.clips.items():
            with self.subTest(name):
                low = min(min(p[1] for p in self.posed.skinned_vertices(name, clip["length"] * u / 10)) for u in range(11))
                self.assertGreater(low, -0.03)

    def test_rig_axes_match_the_game(self):
        # The body's right is +x, and the head's rest frame is rolled -90 degrees about the
        # forward axis, the roll the head look sets.
        self.assertGreater(self.posed.joint_position("rest", 0.0, "Hand_R")[0], 0.1)
        self.assertLess(self.posed.joint_position("rest", 0.0, "Hand_L")[0], -0.1)
        head = self.posed.joint_rotation("rest", 0.0, "Head")
        self.assertLess(rot.angle_between(head, rot.axis_angle((0, 0, 1), -90)), 5.0)
        bind = self.posed.world(None, 0.0)[self.posed.names["Head"]]
        self.assertGreater(bind[2][2], 0.99, "the head bone's local +z looks out of the face")


if __name__ == "__main__":
    unittest.main()
