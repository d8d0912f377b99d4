"""Textures of the stadium: grass, crowd, boards, sky, ball, net, shadow and the marker."""

import math
import random

from . import font
from .canvas import Canvas, colour, mix
from .tileable_noise import TileableNoise, fractal


def grass(size=256):
    """Two mowing bands (light above, dark below) of tiling grass; the pitch repeats it."""
    layers = [TileableNoise(8, 8, 1), TileableNoise(32, 32, 2), TileableNoise(64, 64, 3)]
    rng = random.Random(4)
    c = Canvas(size, size)
    light, dark = colour("#4f9a3a"), colour("#43872f")
    for y in range(size):
        base = light if y < size // 2 else dark
        for x in range(size):
            n = fractal(x / size, y / size, layers)
            k = 0.86 + 0.28 * n + (rng.random() - 0.5) * 0.08
            c.set(x, y, (base[0] * k, base[1] * k, base[2] * k, 1.0))
    return c


def crowd(width=256, height=128):
    """Two rows of seated spectators that tile left to right; each row fills half the height."""
    rng = random.Random(7)
    shirts = ["#d62828", "#f77f00", "#fcbf49", "#eae2b7", "#003049", "#2a9d8f", "#e9c46a", "#ffffff",
              "#264653", "#8ab17d", "#e76f51", "#6d597a", "#b56576", "#355070", "#90e0ef", "#111111"]
    skins = ["#f1c27d", "#e0ac69", "#c68642", "#8d5524", "#ffdbac", "#a0522d"]
    hairs = ["#2b1b10", "#4a3020", "#6b4a2b", "#111111", "#a67b5b", "#d9c27e", "#8a8a8a"]
    c = Canvas(width, height, "#5a5f66")
    row_h = height // 2
    for r in range(2):
        top = r * row_h
        c.fill_rect(0, top + row_h - 12, width, top + row_h, "#7d838c")
        c.fill_rect(0, top + row_h - 12, width, top + row_h - 10, "#9aa1ab")
        n = 16
        for i in range(n):
            look = _look(rng, shirts, skins, hairs)
            x = (i + 0.5 + (0.5 if r else 0)) * width / n + rng.uniform(-2, 2)
            # Drawn once more a texture's width to each side, so figures cut by an edge carry
            # on at the other and the texture tiles.
            for wrap in (-width, 0, width):
                if -16 < x + wrap < width + 16:
                    _spectator(c, x + wrap, top + row_h - 12, look)
    return c


def _look(rng, shirts, skins, hairs):
    return {"shirt": rng.choice(shirts), "skin": rng.choice(skins), "hair": rng.choice(hairs),
            "height": rng.uniform(34, 42), "arms_up": rng.random() < 0.25}


def _spectator(c, x, floor, look):
    shirt, skin, hair = look["shirt"], look["skin"], look["hair"]
    body_top = floor - look["height"]
    c.rect(x - 6.5, body_top + 12, x + 6.5, floor + 2, shirt, radius=4)
    if look["arms_up"]:
        c.line(x - 6, body_top + 16, x - 10, body_top - 2, 3.2, shirt)
        c.line(x + 6, body_top + 16, x + 10, body_top - 2, 3.2, shirt)
        c.circle(x - 10, body_top - 3, 2.2, skin)
        c.circle(x + 10, body_top - 3, 2.2, skin)
    c.circle(x, body_top + 6, 6, skin)
    c.rect(x - 6, body_top - 0.5, x + 6, body_top + 4, hair, radius=2.5)


ADS = [("NUTMEG", "#0b3d91", "#ffffff"), ("PLAY FAIR", "#ffffff", "#c1121f"),
       ("GOAL!", "#ffb703", "#1d3557"), ("KICK OFF", "#2a9d8f", "#ffffff")]


def boards(width=512, height=64):
    """Pitch-side advertising, four panels of made-up slogans, repeated along each board."""
    c = Canvas(width, height)
    pw = width // len(ADS)
    for i, (text, bg, fg) in enumerate(ADS):
        x0 = i * pw
        c.fill_rect(x0, 0, x0 + pw, height, bg)
        c.fill_rect(x0, 0, x0 + pw, 4, mix(bg, "#000000", 0.25))
        c.fill_rect(x0, height - 4, x0 + pw, height, mix(bg, "#000000", 0.25))
        scale = 5 if font.text_width(text, 5) <= pw - 12 else (3 if font.text_width(text, 3) <= pw - 8 else 2)
        font.draw_centred(c, text, x0 + pw / 2, height / 2, scale, fg)
        c.fill_rect(x0 + pw - 1, 0, x0 + pw, height, "#222222")
    return c


def sky(width=128, height=256):
    """Zenith at the top, horizon at the bottom; a faint band of cloud low down."""
    c = Canvas(width, height)
    layers = [TileableNoise(6, 8, 9), TileableNoise(12, 16, 10)]
    for y in range(height):
        t = y / (height - 1)
        base = mix("#1d4e89", "#7fb2e5", min(1.0, t * 1.3))
        if t > 0.75:
            base = mix(base, "#dbe9f6", (t - 0.75) / 0.25)
        band = math.sin(math.pi * min(1.0, max(0.0, (t - 0.4) / 0.5)))
        for x in range(width):
            cloud = max(0.0, fractal(x / width, t, layers) - 0.58) * 2.0 * band
            c.set(x, y, mix(base, "#ffffff", min(0.45, cloud)))
    return c


def _ball_centres():
    """Unit directions of the 12 pentagon centres and 20 hexagon centres of the classic ball."""
    phi = (1 + 5 ** 0.5) / 2
    pent = []
    for a in (-1, 1):
        for b in (-phi, phi):
            pent += [(0, a, b), (a, b, 0), (b, 0, a)]
    hexa = []
    for a in (-1, 1):
        for b in (-1, 1):
            for d in (-1, 1):
                hexa.append((a, b, d))
    # The other twelve sit over the icosahedron's faces: (1/phi, 0, phi) and its cycles.
    for a in (-1, 1):
        for b in (-1, 1):
            hexa += [(a / phi, 0, b * phi), (0, b * phi, a / phi), (b * phi, a / phi, 0)]

    def unit(v):
        n = math.sqrt(sum(x * x for x in v))
        return tuple(x / n for x in v)

    return [unit(p) for p in pent], [unit(h) for h in hexa]


# Inradii of the pentagonal and hexagonal faces of the truncated icosahedron of edge 1.
PENTAGON_INRADIUS = 2.32744
HEXAGON_INRADIUS = 2.26728


def ball(width=256, height=128):
    """Equirectangular map (u: longitude, v: latitude from the top pole) of black pentagons and
    white hexagons with grey seams."""
    pent, hexa = _ball_centres()
    c = Canvas(width, height)
    for y in range(height):
        lat = math.pi * (y + 0.5) / height
        for x in range(width):
            lon = 2 * math.pi * (x + 0.5) / width
            d = (math.sin(lat) * math.sin(lon), math.cos(lat), math.sin(lat) * math.cos(lon))
            # A ray from the centre meets first the face that maximises dot / inradius; the
            # pentagons lie a little farther out than the hexagons.
            best = sorted([(sum(a * b for a, b in zip(d, p)) / PENTAGON_INRADIUS, 0) for p in pent] +
                          [(sum(a * b for a, b in zip(d, h)) / HEXAGON_INRADIUS, 1) for h in hexa], reverse=True)
            first, second = best[0], best[1]
            seam = first[0] - second[0] < 0.012
            if seam:
                col = "#6c6c6c"
            elif first[1] == 0:
                col = "#161616"
            else:
                col = "#f7f7f2"
            c.set(x, y, colour(col))
    return c


def net(size=128, holes=4):
    """White net cords on transparent, `holes` squares each way; cords sit on the tile edges
    (half on each side), so tiles join without a seam."""
    c = Canvas(size, size)
    step = size / holes
    cord = (1, 1, 1, 0.95)
    for i in range(holes + 1):
        p = i * step
        c.line(p, -2, p, size + 2, 3.0, cord)
        c.line(-2, p, size + 2, p, 3.0, cord)
    return c


def shadow(size=128):
    """A soft dark disc: opaque-ish in the middle, fading to nothing at the rim."""
    c = Canvas(size, size)
    r = size / 2
    for y in range(size):
        for x in range(size):
            d = math.hypot(x + 0.5 - r, y + 0.5 - r) / r
            a = 0.0 if d >= 1 else 0.6 * (1 - d * d) ** 1.6
            c.set(x, y, (0, 0, 0, a))
    return c


def marker(size=128):
    """A ring under the steered player with an arrow pointing to the image top, which the
    ground quad maps to the marker's forward."""
    c = Canvas(size, size)
    m = size / 2
    c.ring(m, m, size * 0.33, size * 0.07, (0, 0, 0, 0.35), soft=3)
    c.ring(m, m, size * 0.33, size * 0.055, "#ffd60a")
    c.polygon([(m, size * 0.02), (m + size * 0.13, size * 0.17), (m - size * 0.13, size * 0.17)], "#ffd60a")
    return c
