"""Geometry the game and the drawing back-end rely on: winding, the kit layout, the net."""

import math
import os
import unittest

from assetgen import kit_layout
from assetgen.gltf import Reader

from .paths import ASSETS

MODELS = ["footballer", "pitch", "goal_frame", "goal_net", "stand", "board", "sky_dome", "ball", "shadow",
          "ball_shadow", "marker"]


def _sub(a, b):
    return [a[i] - b[i] for i in range(3)]


def _cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


class GeometryTest(unittest.TestCase):
    def test_triangles_wind_counter_clockwise_about_their_normals(self):
        for name in MODELS:
            doc = Reader(os.path.join(ASSETS, "models", name + ".gltf"))
            for mesh in doc.json["meshes"]:
                for prim in mesh["primitives"]:
                    pos = doc.values(prim["attributes"]["POSITION"])
                    nrm = doc.values(prim["attributes"]["NORMAL"])
                    idx = doc.values(prim["indices"])
                    with self.subTest(name, mesh=mesh["name"]):
                        wrong = 0
                        for t in range(0, len(idx), 3):
                            a, b, c = idx[t:t + 3]
                            g = _cross(_sub(pos[b], pos[a]), _sub(pos[c], pos[a]))
                            n = [nrm[a][k] + nrm[b][k] + nrm[c][k] for k in range(3)]
                            if sum(g[k] * n[k] for k in range(3)) <= 0:
                                wrong += 1
                        self.assertEqual(wrong, 0, f"{wrong} of {len(idx) // 3} triangles face away from their normals")

    def test_kit_regions_lie_inside_the_texture_and_do_not_overlap(self):
        rects = list(kit_layout.REGIONS.items())
        for name, (x, y, w, h) in rects:
            self.assertTrue(0 <= x and 0 <= y and x + w <= kit_layout.SIZE and y + h <= kit_layout.SIZE, name)
        for i, (a, (ax, ay, aw, ah)) in enumerate(rects):
            for b, (bx, by, bw, bh) in rects[i + 1:]:
                self.assertFalse(ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah, f"{a} overlaps {b}")

    def test_footballer_uvs_stay_inside_their_regions(self):
        doc = Reader(os.path.join(ASSETS, "models", "footballer.gltf"))
        prim = doc.json["meshes"][0]["primitives"][0]
        boxes = [(x / 256, y / 256, (x + w) / 256, (y + h) / 256) for x, y, w, h in kit_layout.REGIONS.values()]
        uvs = doc.values(prim["attributes"]["TEXCOORD_0"])
        stray = [uv for uv in uvs if not any(b[0] <= uv[0] <= b[2] and b[1] <= uv[1] <= b[3] for b in boxes)]
        self.assertEqual(stray, [])

    def test_net_is_a_dense_grid_facing_into_the_goal(self):
        doc = Reader(os.path.join(ASSETS, "models", "goal_net.gltf"))
        prim = doc.json["meshes"][0]["primitives"][0]
        pos = doc.values(prim["attributes"]["POSITION"])
        nrm = doc.values(prim["attributes"]["NORMAL"])
        inside = (0.0, 1.22, -1.0)
        for p, n in zip(pos, nrm):
            to_inside = _sub(inside, p)
            self.assertGreater(sum(to_inside[k] * n[k] for k in range(3)), 0.0, f"vertex {p}")
        back = sorted({round(p[0], 4) for p in pos if abs(p[2] + 2.0) < 1e-6 and 0 < p[1] < 2.44})
        self.assertGreater(len(back), 20)
        self.assertLess(max(b - a for a, b in zip(back, back[1:])), 0.35)

    def test_ball_is_round(self):
        doc = Reader(os.path.join(ASSETS, "models", "ball.gltf"))
        pos = doc.values(doc.json["meshes"][0]["primitives"][0]["attributes"]["POSITION"])
        radii = [math.sqrt(sum(c * c for c in p)) for p in pos]
        self.assertAlmostEqual(min(radii), 0.2, places=4)
        self.assertAlmostEqual(max(radii), 0.2, places=4)


if __name__ == "__main__":
    unittest.main()
