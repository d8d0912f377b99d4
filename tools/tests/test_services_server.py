"""The reference server's own rules: which events it keeps, and which faults it accepts."""

import argparse
import json
import os
import tempfile
import unittest

import services_server


class EventsTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        data = os.path.join(self.folder.name, "answers.json")
        with open(data, "w", encoding="utf-8") as f:
            json.dump({}, f)
        self.state = services_server.State(data, {}, None)

    def tearDown(self):
        self.folder.cleanup()

    def send(self, install, seqs):
        body = {"installId": install, "events": [{"seq": s} for s in seqs]}
        return services_server.answer_for(self.state, "events", body)["received"]

    def test_keeps_each_event_once_in_order(self):
        self.assertEqual(self.send("a", [1, 2, 3]), 3)
        self.assertEqual(self.send("a", [2, 3, 4]), 4, "a batch sent again keeps only the new one")
        self.assertEqual(self.send("a", [6]), 4, "a gap keeps nothing after it")
        self.assertEqual(self.send("b", [1]), 1, "each install counts on its own")


class FaultTest(unittest.TestCase):
    def test_known_kinds_parse_and_others_are_refused(self):
        self.assertEqual(services_server.parse_fault("switches=slow:3"), ("switches", ("slow", "3")))
        self.assertEqual(services_server.parse_fault("crash=hang"), ("crash", ("hang", "")))
        for bad in ("switches", "nowhere=hang", "switches=explode"):
            with self.assertRaises(argparse.ArgumentTypeError, msg=bad):
                services_server.parse_fault(bad)


if __name__ == "__main__":
    unittest.main()
