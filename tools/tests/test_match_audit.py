"""What the match audit makes of small made-up traces: each fault it looks for, and its absence."""

import unittest

import match_audit


class Trace:
    """Builds a trace line by line, a quarter of a second of game time per position line."""

    def __init__(self):
        self.events = []
        self.time = 0.0

    def add(self, ev, **fields):
        self.events.append({"frame": len(self.events), "time": self.time, "minute": 1,
                            "second": 0, "ev": ev, **fields})

    def state(self, to):
        self.add("state", to=to)

    def pos(self, ball, keepers=([0, 0.3, -48], [0, 0.3, 48]), players=()):
        self.add("pos", ball=list(ball), keepers=[list(k) for k in keepers], steered=None,
                 players=[{"name": n, "side": "local", "pos": list(p)} for n, p in players])
        self.time += 0.25

    def match(self):
        return match_audit.Match(1, self.events)


class MatchAuditTest(unittest.TestCase):
    def test_a_ball_left_on_the_centre_spot(self):
        t = Trace()
        t.state("PREPARE_TO_KICK_OFF")
        t.state("PLAYING")
        for _ in range(45):
            t.pos([0, 0.5, 0.3])
        m = t.match()
        self.assertEqual(len(m.still), 1)
        self.assertEqual(len(m.slow_kick_offs), 1)

    def test_a_kick_off_that_goes(self):
        t = Trace()
        t.state("PREPARE_TO_KICK_OFF")
        t.state("PLAYING")
        for i in range(45):
            t.pos([0, 0.5, 0.3 + i])
        m = t.match()
        self.assertEqual(m.still, [])
        self.assertEqual(m.slow_kick_offs, [])

    def test_a_dive_with_the_ball_in_the_hands_and_one_after_the_throw(self):
        keeper = [0, 0.3, -48]
        t = Trace()
        t.state("PLAYING")
        t.add("catch", keeper="Keeper", tag="GoalKeeper")
        t.pos([0, 1.0, -47.5], keepers=(keeper, [0, 0.3, 48]))
        t.add("dive", keeper="Keeper", tag="GoalKeeper", side="left", low=True)
        self.assertEqual(len(t.match().dives_holding), 1)

        t.pos([0, 1.5, -44.0], keepers=(keeper, [0, 0.3, 48]))
        t.add("dive", keeper="Keeper", tag="GoalKeeper", side="left", low=True)
        self.assertEqual(len(t.match().dives_holding), 1, "thrown: the ball left his hands")

    def test_a_ball_riding_on_a_head(self):
        t = Trace()
        t.state("PLAYING")
        for i in range(12):
            t.pos([i * 0.5, 2.3, 0], players=[("Home FL", [i * 0.5, 0.3, 0.1])])
        self.assertEqual(len(t.match().on_head), 1)

    def restart_kicked_out(self, next_tag):
        t = Trace()
        t.state("PLAYING")
        t.add("taker", restart="throw_in", player="Home FL", tag="PlayerTeam1")
        t.state("THROW_IN_DOING")
        t.pos([-32, 2, 0], players=[("Home FL", [-32, 0.3, 0])])
        t.state("PLAYING")
        t.pos([-31, 1, 0])
        t.add("trigger", kind="touch_line", object="Line", tag="Untagged", pos=[-32.3, 0.5, 2])
        t.state("THROW_IN")
        t.add("taker", restart="throw_in", player="Next", tag=next_tag)
        return t.match()

    def test_a_restart_kicked_straight_out_back_to_its_side(self):
        m = self.restart_kicked_out("PlayerTeam1")
        self.assertEqual(m.straight_out, 1)
        self.assertEqual(len(m.straight_out_wrong), 1)

    def test_a_restart_kicked_straight_out_to_the_other_side(self):
        m = self.restart_kicked_out("OponentTeam")
        self.assertEqual(m.straight_out, 1)
        self.assertEqual(m.straight_out_wrong, [])


if __name__ == "__main__":
    unittest.main()
