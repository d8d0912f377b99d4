import os
import tempfile
import unittest

from assetgen import png
from assetgen.canvas import Canvas


class PngTest(unittest.TestCase):
    def test_round_trip_keeps_every_pixel(self):
        for w, h in ((1, 1), (3, 5), (17, 2)):
            rgba = bytes((x * 37 + y * 11 + k * 71) % 256 for y in range(h) for x in range(w) for k in range(4))
            self.assertEqual(png.decode(png.encode(w, h, rgba)), (w, h, bytearray(rgba)), f"{w}x{h}")

    def test_canvas_blend_and_save(self):
        c = Canvas(4, 4, "#000000")
        c.circle(2, 2, 1.5, "#ff0000")
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "c.png")
            c.save(path)
            w, h, px = png.read(path)
        self.assertEqual((w, h), (4, 4))
        centre = (2 * 4 + 2) * 4
        self.assertEqual(tuple(px[centre:centre + 4]), (255, 0, 0, 255))
        self.assertEqual(tuple(px[0:4]), (0, 0, 0, 255))

    def test_bad_data_names_the_file(self):
        data = bytearray(png.encode(2, 2, bytes(16)))
        data[40] ^= 0xFF
        with self.assertRaisesRegex(ValueError, "flag.png: chunk .*checksum"):
            png.decode(bytes(data), "flag.png")
        with self.assertRaisesRegex(ValueError, "x.png: not a PNG"):
            png.decode(b"GIF89a", "x.png")
        with self.assertRaisesRegex(ValueError, "needs 16 bytes"):
            png.encode(2, 2, bytes(15))


if __name__ == "__main__":
    unittest.main()
