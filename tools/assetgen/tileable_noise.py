"""Value noise that wraps at the image edges, for textures that tile."""

import math
import random


class TileableNoise:
    def __init__(self, cells_x, cells_y, seed):
        rng = random.Random(seed)
        self.cx, self.cy = cells_x, cells_y
        self.grid = [[rng.random() for _ in range(cells_x)] for _ in range(cells_y)]

    def at(self, u, v):
        """u, v in [0, 1): a smooth value in [0, 1] that repeats with period 1 in both."""
        x, y = u * self.cx, v * self.cy
        x0, y0 = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - x0, y - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        g = self.grid
        a = g[y0 % self.cy][x0 % self.cx]
        b = g[y0 % self.cy][(x0 + 1) % self.cx]
        c = g[(y0 + 1) % self.cy][x0 % self.cx]
        d = g[(y0 + 1) % self.cy][(x0 + 1) % self.cx]
        return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy


def fractal(u, v, layers):
    """Sum of TileableNoise layers with halving weights, normalised to [0, 1]."""
    total, weight, w = 0.0, 0.0, 1.0
    for layer in layers:
        total += layer.at(u, v) * w
        weight += w
        w *= 0.5
    return total / weight
