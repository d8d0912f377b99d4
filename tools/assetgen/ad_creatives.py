"""The test creatives the simulated ad network serves: one picture per format, in the game's
own colours, with the name of a game that does not exist and a call to press."""

from .canvas import Canvas, shade
from . import font

# Each creative advertises the same made-up game; colours per format tell them apart.
_FORMATS = {
    "banner": ("#1c7ed6", "#0b3d91"),
    "mrec": ("#2b8a3e", "#0b4d1e"),
    "adaptive": ("#5f3dc4", "#2b1473"),
    "interstitial": ("#e8590c", "#7a2a02"),
    "rewarded": ("#c2255c", "#5c0f2b"),
    "rewarded_interstitial": ("#0c8599", "#064a55"),
    "app_open": ("#f08c00", "#7a4700"),
}

SIZES = {
    "banner": (320, 50),
    "mrec": (300, 250),
    "adaptive": (512, 72),
    "interstitial": (512, 288),
    "rewarded": (512, 288),
    "rewarded_interstitial": (512, 288),
    "app_open": (288, 512),
}


def _gradient(c, top, bottom):
    for y in range(c.height):
        t = y / max(1, c.height - 1)
        row = tuple(a + (b - a) * t for a, b in zip(_rgb(top), _rgb(bottom)))
        c.fill_rect(0, y, c.width, y + 1, row + (1.0,))


def _rgb(hexcolour):
    h = hexcolour.lstrip("#")
    return tuple(int(h[i:i + 2], 16) / 255.0 for i in (0, 2, 4))


def creative(kind):
    width, height = SIZES[kind]
    top, bottom = _FORMATS[kind]
    c = Canvas(width, height)
    _gradient(c, top, bottom)
    c.rect(2, 2, width - 2, height - 2, "#ffffff", radius=6)
    c.rect(5, 5, width - 5, height - 5, shade(top, 0.95), radius=4)
    _gradient_inner(c, top, bottom)
    small = height < 100
    scale = 2 if small else max(3, min(width, height) // 70)
    if small:
        font.draw(c, "GOAL RUSH", 12, height // 2 - 7 * 2 // 2 - 2, scale, "#ffffff")
        _button(c, width - 96, 10, width - 12, height - 10, "PLAY")
    else:
        font.draw_centred(c, "GOAL RUSH", width / 2, height * 0.32, scale, "#ffffff")
        c.circle(width / 2, height * 0.55, min(width, height) * 0.09, "#ffffff")
        c.ring(width / 2, height * 0.55, min(width, height) * 0.09, 3, "#111111")
        _button(c, width / 2 - 70, height * 0.72, width / 2 + 70, height * 0.72 + 40, "PLAY NOW")
    return c


def _gradient_inner(c, top, bottom):
    for y in range(6, c.height - 6):
        t = y / max(1, c.height - 1)
        row = tuple(a + (b - a) * t for a, b in zip(_rgb(top), _rgb(bottom)))
        c.fill_rect(6, y, c.width - 6, y + 1, row + (1.0,))


def _button(c, x0, y0, x1, y1, label):
    c.rect(x0, y0, x1, y1, "#ffd60a", radius=(y1 - y0) / 2)
    font.draw_centred(c, label, (x0 + x1) / 2, (y0 + y1) / 2, 2, "#1a1a1a")
