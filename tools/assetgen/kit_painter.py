"""Paints a kit texture in the footballer's UV layout (see kit_layout)."""

from . import font
from .canvas import Canvas, colour, mix, shade
from .kit_layout import REGIONS, SIZE


class Kit:
    """What a kit looks like. `shirt` is ("plain", c), ("vstripes", c1, c2), ("checks", c1, c2),
    or ("chestband", c, band colours...)."""

    def __init__(self, shirt, trim, shorts, socks, band, number, shorts_trim=None, boots="#1c1c1c",
                 skin="#c68a62", hair="#3a2618", badge=None):
        self.shirt = shirt
        self.trim = trim
        self.shorts = shorts
        self.shorts_trim = shorts_trim or trim
        self.socks = socks
        self.band = band
        self.number = number
        self.boots = boots
        self.skin = skin
        self.hair = hair
        self.badge = badge


def _rect(name):
    x, y, w, h = REGIONS[name]
    return x, y, x + w, y + h


def _shirt_colour(kit, u, v, region):
    kind = kit.shirt[0]
    if kind == "plain":
        return colour(kit.shirt[1])
    if kind == "vstripes":
        # Stripes continue across front, sides and back: u is measured in pixels of the region.
        return colour(kit.shirt[1] if int(u // 11) % 2 == 0 else kit.shirt[2])
    if kind == "checks":
        return colour(kit.shirt[1] if (int(u // 10) + int(v // 10)) % 2 == 0 else kit.shirt[2])
    if kind == "chestband":
        bands = kit.shirt[2:]
        if region in ("shirt_front", "shirt_back", "shirt_side") and 30 <= v < 30 + 5 * len(bands):
            return colour(bands[int((v - 30) // 5)])
        return colour(kit.shirt[1])
    raise ValueError(f"kit: unknown shirt pattern {kind!r}")


def paint(kit, seed=0):
    c = Canvas(SIZE, SIZE, kit.skin)
    for region in ("shirt_front", "shirt_back", "shirt_side", "sleeve", "shirt_cap"):
        x0, y0, x1, y1 = _rect(region)
        for y in range(y0, y1):
            for x in range(x0, x1):
                c.set(x, y, _shirt_colour(kit, x - x0, y - y0, region))
        c.noise(0.025, seed + y0 + x0, x0, y0, x1, y1)
    # Front: a V collar and a badge on the left breast (the viewer's right seen from the front).
    x0, y0, x1, y1 = _rect("shirt_front")
    cx = (x0 + x1) / 2
    c.polygon([(cx - 12, y0), (cx + 12, y0), (cx, y0 + 14)], kit.trim)
    c.polygon([(cx - 8, y0), (cx + 8, y0), (cx, y0 + 9)], kit.skin)
    if kit.badge:
        c.rect(x0 + 40, y0 + 14, x0 + 52, y0 + 28, kit.badge, radius=3)
        c.rect(x0 + 42, y0 + 16, x0 + 50, y0 + 26, kit.trim, radius=2)
    else:
        c.circle(x0 + 46, y0 + 21, 6, kit.trim)
    c.rect(x0 + 10, y0 + 18, x0 + 20, y0 + 21, kit.trim)
    # Back: the collar and a big number on the upper back.
    x0, y0, x1, y1 = _rect("shirt_back")
    c.fill_rect(x0, y0, x1, y0 + 4, kit.trim)
    font.draw_centred(c, "10", (x0 + x1) / 2, y0 + 27, 4, kit.number)
    # Sides: a trim panel down the middle.
    x0, y0, x1, y1 = _rect("shirt_side")
    c.fill_rect(x0 + 12, y0, x0 + 20, y1, kit.trim)
    # Sleeve cuffs at the elbow end.
    x0, y0, x1, y1 = _rect("sleeve")
    c.fill_rect(x0, y1 - 7, x1, y1, kit.trim)
    c.fill_rect(*_rect("collar"), kit.trim)
    # Shorts: waistband, hem and a side stripe pattern repeated round the box.
    x0, y0, x1, y1 = _rect("shorts")
    c.fill_rect(x0, y0, x1, y1, kit.shorts)
    c.noise(0.025, seed + 7, x0, y0, x1, y1)
    c.fill_rect(x0, y0, x1, y0 + 4, shade(kit.shorts, 0.8))
    c.fill_rect(x0, y1 - 5, x1, y1, kit.shorts_trim)
    # Socks: a turned-over band below the knee, the rest plain.
    x0, y0, x1, y1 = _rect("socks")
    c.fill_rect(x0, y0, x1, y1, kit.socks)
    c.fill_rect(x0, y0 + 2, x1, y0 + 9, kit.band)
    c.fill_rect(x0, y0 + 11, x1, y0 + 13, kit.band)
    c.noise(0.02, seed + 11, x0, y0, x1, y1)
    # Boots: dark uppers, a light sole and a stripe.
    x0, y0, x1, y1 = _rect("boots")
    c.fill_rect(x0, y0, x1, y1, kit.boots)
    c.fill_rect(x0, y1 - 9, x1, y1, "#e8e8e8")
    c.fill_rect(x0, y0 + 18, x1, y0 + 23, mix(kit.boots, kit.trim, 0.7))
    # Skin, face and hair.
    x0, y0, x1, y1 = _rect("skin")
    c.noise(0.02, seed + 13, x0, y0, x1, y1)
    _face(c, kit)
    return c


def _face(c, kit):
    hair = colour(kit.hair)
    x0, y0, x1, y1 = _rect("hair")
    c.fill_rect(x0, y0, x1, y1, hair)
    c.noise(0.05, 17, x0, y0, x1, y1)
    x0, y0, x1, y1 = _rect("head_side")
    c.fill_rect(x0, y0, x1, y0 + 16, hair)
    c.fill_rect(x0 + 40, y0 + 16, x1, y0 + 26, hair)
    c.rect(x0 + 24, y0 + 20, x0 + 34, y0 + 34, shade(kit.skin, 0.85), radius=4)
    x0, y0, x1, y1 = _rect("face")
    cx = (x0 + x1) / 2
    c.fill_rect(x0, y0, x1, y0 + 13, hair)
    for i in range(6):
        c.circle(x0 + 5 + i * 11, y0 + 13, 5, hair)
    for side in (-1, 1):
        ex = cx + side * 14
        c.rect(ex - 8, y0 + 22, ex + 8, y0 + 25, hair, radius=1)
        c.rect(ex - 6, y0 + 28, ex + 6, y0 + 35, "#f4f4f0", radius=3)
        c.circle(ex, y0 + 31.5, 3, "#2a1c12")
    c.polygon([(cx - 3, y0 + 32), (cx + 3, y0 + 32), (cx + 5, y0 + 44), (cx - 5, y0 + 44)], shade(kit.skin, 0.88))
    c.rect(cx - 9, y0 + 51, cx + 9, y0 + 54, shade(kit.skin, 0.6), radius=1.5)
