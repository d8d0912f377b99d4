"""Where each part of the footballer reads its colour in a kit texture.

The kit painter fills these rectangles and the model maps its faces onto them, so both must
use this one table. Rectangles are (x, y, width, height) in pixels of a SIZE x SIZE image, from
the top-left corner (glTF texture coordinates share that origin).
"""

SIZE = 256

REGIONS = {
    "shirt_front": (0, 0, 64, 96),
    "shirt_back": (64, 0, 64, 96),
    "shirt_side": (128, 0, 32, 96),
    "sleeve": (160, 0, 48, 48),
    "collar": (160, 48, 48, 16),
    "shirt_cap": (160, 64, 48, 32),
    "shorts": (0, 96, 128, 48),
    "skin": (128, 96, 64, 48),
    "face": (192, 96, 64, 64),
    "hair": (192, 160, 64, 48),
    "head_side": (192, 208, 64, 48),
    "socks": (0, 144, 128, 48),
    "boots": (128, 144, 64, 48),
    "hands": (128, 192, 64, 32),
}


def uv_rect(region, v0=0.0, v1=1.0):
    """The region's rectangle in texture coordinates (u0, v0, u1, v1), keeping the rows from
    fraction v0 to v1 of its height (0 is the top)."""
    x, y, w, h = REGIONS[region]
    inset = 0.5
    top = y + inset + (h - 2 * inset) * v0
    bottom = y + inset + (h - 2 * inset) * v1
    return ((x + inset) / SIZE, top / SIZE, (x + w - inset) / SIZE, bottom / SIZE)
