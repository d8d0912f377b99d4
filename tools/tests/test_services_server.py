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

    def send(self, install, ids):
        body = {"installId": install, "events": [{"id": i} for i in ids]}
        return services_server.answer_for(self.state, "events", body)["received"]

    def test_keeps_each_event_id_once_in_any_order(self):
        self.assertEqual(self.send("a", ["x1", "x2", "x3"]), 3)
        self.assertEqual(self.send("a", ["x2", "x3", "x4"]), 3, "the whole batch is held")
        self.assertEqual(self.send("a", ["x9"]), 1, "a gap is no reason to refuse")
        self.assertEqual(self.state.events_held["a"], {"x1", "x2", "x3", "x4", "x9"},
                         "each id kept once")
        self.assertEqual(self.send("b", ["x1"]), 1, "each install on its own")

    def test_messages_wait_until_acknowledged(self):
        with open(self.state.data_file, "w", encoding="utf-8") as f:
            json.dump({"messages": [{"id": "a", "from": "studio"}, {"from": "news"}]}, f)
        fetch = lambda: [m["id"] for m in services_server.answer_for(
            self.state, "messages", {"token": "t"})["messages"]]
        self.assertEqual(fetch(), ["a", "m2"])
        self.assertEqual(fetch(), ["a", "m2"], "not acknowledged: given again")
        services_server.answer_for(self.state, "ack", {"token": "t", "ids": ["a"]})
        self.assertEqual(fetch(), ["m2"])


class FaultTest(unittest.TestCase):
    def test_known_kinds_parse_and_others_are_refused(self):
        self.assertEqual(services_server.parse_fault("switches=slow:3"), ("switches", ("slow", "3")))
        self.assertEqual(services_server.parse_fault("crash=hang"), ("crash", ("hang", "")))
        for bad in ("switches", "nowhere=hang", "switches=explode"):
            with self.assertRaises(argparse.ArgumentTypeError, msg=bad):
                services_server.parse_fault(bad)


if __name__ == "__main__":
    unittest.main()
