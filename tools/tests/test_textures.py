"""Textures that the models repeat must join at their edges."""

import os
import unittest

from assetgen import png

from .paths import ASSETS


def _column_step(px, w, h, a, b):
    return sum(abs(px[(y * w + a) * 4 + k] - px[(y * w + b) * 4 + k]) for y in range(h) for k in range(4)) / h


def _row_step(px, w, a, b):
    return sum(abs(px[(a * w + x) * 4 + k] - px[(b * w + x) * 4 + k]) for x in range(w) for k in range(4)) / w


class TilingTest(unittest.TestCase):
    def test_repeated_textures_join_at_their_edges(self):
        # The step across the seam (last column to the first) must look like any step inside.
        for name, across, down in (("grass", True, False), ("crowd", True, False), ("net", True, True)):
            w, h, px = png.read(os.path.join(ASSETS, "textures", name + ".png"))
            with self.subTest(name):
                if across:
                    inside = sorted(_column_step(px, w, h, x, x + 1) for x in range(w - 1))
                    self.assertLessEqual(_column_step(px, w, h, w - 1, 0), inside[int(0.95 * len(inside))] + 1.0)
                if down:
                    inside = sorted(_row_step(px, w, y, y + 1) for y in range(h - 1))
                    self.assertLessEqual(_row_step(px, w, h - 1, 0), inside[int(0.95 * len(inside))] + 1.0)


if __name__ == "__main__":
    unittest.main()
