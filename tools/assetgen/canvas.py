"""An RGBA raster to paint generated textures on.

Shapes are given by signed distance (negative inside, in pixels) and drawn with a one-pixel
soft edge, so edges are anti-aliased without supersampling. Coordinates are pixels from the
top-left corner; colours are '#rrggbb' strings or (r, g, b[, a]) tuples of 0..1 floats.
"""

import math
import random

from . import png


def colour(c, alpha=None):
    if isinstance(c, str):
        c = c.lstrip("#")
        r, g, b = (int(c[i:i + 2], 16) / 255.0 for i in (0, 2, 4))
        a = int(c[6:8], 16) / 255.0 if len(c) == 8 else 1.0
    else:
        r, g, b = c[0], c[1], c[2]
        a = c[3] if len(c) > 3 else 1.0
    if alpha is not None:
        a = alpha
    return (r, g, b, a)


def mix(c0, c1, t):
    a, b = colour(c0), colour(c1)
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


def shade(c, factor):
    r, g, b, a = colour(c)
    if factor >= 1.0:
        t = factor - 1.0
        return (r + (1 - r) * t, g + (1 - g) * t, b + (1 - b) * t, a)
    return (r * factor, g * factor, b * factor, a)


class Canvas:
    def __init__(self, width, height, fill=(0, 0, 0, 0)):
        self.width = width
        self.height = height
        c = colour(fill)
        self.px = [c[0], c[1], c[2], c[3]] * (width * height)

    def get(self, x, y):
        i = (y * self.width + x) * 4
        return tuple(self.px[i:i + 4])

    def set(self, x, y, c):
        i = (y * self.width + x) * 4
        self.px[i:i + 4] = list(colour(c))

    def blend(self, x, y, c, coverage=1.0):
        """Paints colour c over the pixel with the given coverage (alpha-over)."""
        if coverage <= 0.0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        r, g, b, a = c
        sa = a * min(coverage, 1.0)
        if sa <= 0.0:
            return
        i = (y * self.width + x) * 4
        p = self.px
        da = p[i + 3]
        oa = sa + da * (1.0 - sa)
        if oa <= 0.0:
            return
        k = da * (1.0 - sa)
        p[i] = (r * sa + p[i] * k) / oa
        p[i + 1] = (g * sa + p[i + 1] * k) / oa
        p[i + 2] = (b * sa + p[i + 2] * k) / oa
        p[i + 3] = oa

    def fill_rect(self, x0, y0, x1, y1, c):
        """Pixel-aligned rectangle [x0, x1) x [y0, y1), clipped to the canvas."""
        c = colour(c)
        for y in range(max(0, int(y0)), min(self.height, int(y1))):
            for x in range(max(0, int(x0)), min(self.width, int(x1))):
                self.blend(x, y, c)

    def shape(self, sdf, bbox, c, soft=1.0):
        """Fills where sdf(x, y) < 0 over the pixel box (x0, y0, x1, y1); `soft` widens the edge."""
        c = colour(c)
        x0, y0, x1, y1 = bbox
        for y in range(max(0, int(math.floor(y0 - soft - 1))), min(self.height, int(math.ceil(y1 + soft + 1)))):
            for x in range(max(0, int(math.floor(x0 - soft - 1))), min(self.width, int(math.ceil(x1 + soft + 1)))):
                d = sdf(x + 0.5, y + 0.5)
                cov = 0.5 - d / soft
                if cov > 0.0:
                    self.blend(x, y, c, cov)

    def circle(self, cx, cy, r, c, soft=1.0):
        self.shape(lambda x, y: math.hypot(x - cx, y - cy) - r, (cx - r, cy - r, cx + r, cy + r), c, soft)

    def ring(self, cx, cy, r, width, c, soft=1.0):
        h = width / 2.0
        self.shape(lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - h, (cx - r - h, cy - r - h, cx + r + h, cy + r + h), c, soft)

    def rect(self, x0, y0, x1, y1, c, radius=0.0, soft=1.0):
        """Axis-aligned rectangle with optional rounded corners, anti-aliased."""
        cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0
        hx, hy = (x1 - x0) / 2.0 - radius, (y1 - y0) / 2.0 - radius

        def sdf(x, y):
            qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
            outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
            return outside + min(max(qx, qy), 0.0) - radius

        self.shape(sdf, (x0, y0, x1, y1), c, soft)

    def line(self, x0, y0, x1, y1, width, c, soft=1.0):
        dx, dy = x1 - x0, y1 - y0
        ll = dx * dx + dy * dy or 1e-9
        h = width / 2.0

        def sdf(x, y):
            t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / ll))
            return math.hypot(x - x0 - t * dx, y - y0 - t * dy) - h

        self.shape(sdf, (min(x0, x1) - h, min(y0, y1) - h, max(x0, x1) + h, max(y0, y1) + h), c, soft)

    def polygon(self, points, c, soft=1.0):
        pts = list(points)
        n = len(pts)

        def sdf(x, y):
            best = float("inf")
            inside = False
            for i in range(n):
                ax, ay = pts[i]
                bx, by = pts[(i + 1) % n]
                ex, ey = bx - ax, by - ay
                ll = ex * ex + ey * ey or 1e-9
                t = max(0.0, min(1.0, ((x - ax) * ex + (y - ay) * ey) / ll))
                best = min(best, math.hypot(x - ax - t * ex, y - ay - t * ey))
                if (ay > y) != (by > y) and x < ax + (y - ay) * ex / (ey or 1e-9):
                    inside = not inside
            return -best if inside else best

        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        self.shape(sdf, (min(xs), min(ys), max(xs), max(ys)), c, soft)

    def star(self, cx, cy, r_out, r_in, c, points=5, rotation=-90.0):
        pts = []
        for i in range(points * 2):
            r = r_out if i % 2 == 0 else r_in
            a = math.radians(rotation + i * 180.0 / points)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
        self.polygon(pts, c)

    def noise(self, amount, seed, x0=0, y0=0, x1=None, y1=None):
        """Brightens or darkens each pixel by up to `amount`, repeatably for a seed."""
        rng = random.Random(seed)
        x1 = self.width if x1 is None else x1
        y1 = self.height if y1 is None else y1
        p = self.px
        for y in range(y0, y1):
            for x in range(x0, x1):
                i = (y * self.width + x) * 4
                n = (rng.random() * 2.0 - 1.0) * amount
                for k in range(3):
                    p[i + k] = min(1.0, max(0.0, p[i + k] + n))

    def to_rgba8(self):
        return bytes(min(255, max(0, int(round(v * 255.0)))) for v in self.px)

    def save(self, path):
        png.write(path, self.width, self.height, self.to_rgba8())
