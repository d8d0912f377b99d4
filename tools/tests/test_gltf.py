import json
import os
import tempfile
import unittest

from assetgen import gltf, gltf_check
from assetgen.mesh_builder import MeshBuilder


def _tiny(path):
    doc = gltf.Document("test")
    mb = MeshBuilder()
    mb.quad([(1, 0, 0), (0, 0, 0), (0, 1, 0), (1, 1, 0)], (0, 0, 1, 1), outward=(0, 0, 1))
    doc.mesh("Quad", [mb.primitive(doc.material("m"))])
    doc.accessor([0.0, 0.5, 1.25], "SCALAR", bounds=True)
    doc.json["scenes"][0]["nodes"] = [doc.node("Quad", mesh=0)]
    doc.save(path)


class GltfTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.path = os.path.join(self.dir.name, "quad.gltf")
        _tiny(self.path)

    def tearDown(self):
        self.dir.cleanup()

    def test_written_file_reads_back_clean(self):
        doc, problems = gltf_check.check(self.path)
        self.assertEqual(problems, [])
        j = doc.json
        self.assertEqual(j["buffers"][0]["uri"], "quad.bin")
        pos = j["accessors"][j["meshes"][0]["primitives"][0]["attributes"]["POSITION"]]
        self.assertEqual((pos["min"], pos["max"]), ([0, 0, 0], [1, 1, 0]))
        self.assertTrue(all(v["byteOffset"] % 4 == 0 for v in j["bufferViews"]))
        self.assertEqual(doc.values(len(j["accessors"]) - 1), [0.0, 0.5, 1.25])

    def _tamper(self, change):
        with open(self.path) as f:
            j = json.load(f)
        change(j)
        with open(self.path, "w") as f:
            json.dump(j, f)
        return gltf_check.check(self.path)[1]

    def test_faults_are_named_by_field(self):
        cases = [
            ("wrong bounds", lambda j: j["accessors"][0].update(max=[2, 1, 0]), "accessors[0].min/max"),
            ("view past buffer", lambda j: j["bufferViews"][0].update(byteLength=10_000), "bufferViews[0]"),
            ("index past vertices", lambda j: j["accessors"][0].update(count=2), "primitives[0].indices"),
            ("attribute count differs", lambda j: j["accessors"][1].update(count=3), "primitives[0].NORMAL"),
        ]
        for what, change, field in cases:
            with self.subTest(what):
                _tiny(self.path)
                problems = self._tamper(change)
                self.assertTrue(any(field in p and "quad.gltf" in p for p in problems), problems)


if __name__ == "__main__":
    unittest.main()
