"""Images of the on-screen controls and menus."""

import math

from . import font
from .canvas import Canvas, mix, shade


def _disc(c, cx, cy, r, top, bottom, rim="#ffffff", rim_width=4.0):
    """A shaded disc: a vertical blend from `top` to `bottom` inside a rim."""
    for y in range(int(cy - r - 2), int(cy + r + 3)):
        col = mix(top, bottom, max(0.0, min(1.0, (y - (cy - r)) / (2 * r))))
        for x in range(int(cx - r - 2), int(cx + r + 3)):
            d = math.hypot(x + 0.5 - cx, y + 0.5 - cy) - r
            if d < 0.5:
                c.blend(x, y, col, min(1.0, 0.5 - d))
    if rim:
        c.ring(cx, cy, r - rim_width / 2, rim_width, rim)


def joystick_base(size=256):
    c = Canvas(size, size)
    m = size / 2
    c.circle(m, m, m - 4, (0, 0, 0, 0.28), soft=3)
    c.ring(m, m, m - 10, 5, (1, 1, 1, 0.7))
    for k in range(4):
        a = math.radians(k * 90)
        tip = (m + math.sin(a) * (m - 26), m - math.cos(a) * (m - 26))
        side = 14
        base = (m + math.sin(a) * (m - 46), m - math.cos(a) * (m - 46))
        px, py = math.cos(a) * side, math.sin(a) * side
        c.polygon([tip, (base[0] + px, base[1] + py), (base[0] - px, base[1] - py)], (1, 1, 1, 0.75))
    return c


def joystick_knob(size=128):
    c = Canvas(size, size)
    m = size / 2
    c.circle(m, m + 3, m - 6, (0, 0, 0, 0.3), soft=4)
    _disc(c, m, m, m - 8, "#f8f9fa", "#adb5bd", rim="#ffffff", rim_width=3)
    return c


def action_button(label, top, bottom, icon, size=256):
    c = Canvas(size, size)
    m = size / 2
    c.circle(m, m + 5, m - 8, (0, 0, 0, 0.3), soft=5)
    _disc(c, m, m, m - 12, top, bottom, rim="#ffffff", rim_width=6)
    icon(c, m, m - 22)
    font.draw_centred(c, label, m, m + 52, 5, "#ffffff")
    return c


def _pass_icon(c, cx, cy):
    c.line(cx - 46, cy + 8, cx + 30, cy + 8, 10, "#ffffff")
    c.polygon([(cx + 50, cy + 8), (cx + 24, cy - 14), (cx + 24, cy + 30)], "#ffffff")
    c.circle(cx - 46, cy + 8, 14, "#ffffff")


def _shoot_icon(c, cx, cy):
    c.ring(cx, cy + 4, 34, 8, "#ffffff")
    c.ring(cx, cy + 4, 16, 7, "#ffffff")
    c.circle(cx, cy + 4, 5, "#ffffff")


def bar(top, bottom, width=128, height=16):
    """A bar fill the game stretches to its width; rounded ends and a light upper half."""
    c = Canvas(width, height)
    c.rect(0, 0, width, height, "#ffffff", radius=height / 2)
    for y in range(height):
        col = mix(top, bottom, y / (height - 1))
        for x in range(width):
            if c.get(x, y)[3] > 0:
                a = c.get(x, y)[3]
                c.set(x, y, (col[0], col[1], col[2], a))
    c.rect(3, 2, width - 3, height / 2 - 1, (1, 1, 1, 0.35), radius=height / 4)
    return c


def panel(size=256, fill=(0.05, 0.12, 0.22, 0.86), border="#ffd60a"):
    """A menu background with rounded corners; the corners fit a 32-pixel nine-slice."""
    c = Canvas(size, size)
    c.rect(4, 8, size - 4, size - 2, (0, 0, 0, 0.35), radius=28, soft=4)
    c.rect(4, 4, size - 4, size - 6, fill, radius=26)
    c.rect(4, 4, size - 4, size - 6, border, radius=26)
    c.rect(10, 10, size - 10, size - 12, fill, radius=20)
    return c


def menu_button(width=256, height=80, top="#52b788", bottom="#2d6a4f"):
    c = Canvas(width, height)
    c.rect(2, 6, width - 2, height - 1, (0, 0, 0, 0.35), radius=height / 2 - 4, soft=3)
    c.rect(2, 2, width - 2, height - 6, "#ffffff", radius=height / 2 - 4)
    inner = Canvas(width, height)
    inner.rect(6, 6, width - 6, height - 10, "#ffffff", radius=height / 2 - 8)
    for y in range(height):
        col = mix(top, bottom, y / (height - 1))
        for x in range(width):
            a = inner.get(x, y)[3]
            if a > 0:
                c.blend(x, y, col, a)
    return c


def arrow(direction, size=128):
    c = Canvas(size, size)
    m = size / 2
    c.circle(m, m + 3, m - 6, (0, 0, 0, 0.3), soft=4)
    _disc(c, m, m, m - 8, "#ffd60a", "#f4a100", rim="#ffffff", rim_width=4)
    s = 1 if direction == "right" else -1
    c.polygon([(m + s * 24, m), (m - s * 14, m - 30), (m - s * 14, m + 30)], "#1d3557")
    return c


def icon(kind, size=128):
    c = Canvas(size, size)
    m = size / 2
    _disc(c, m, m, m - 6, "#457b9d", "#1d3557", rim="#ffffff", rim_width=4)
    w = "#ffffff"
    if kind == "pause":
        c.rect(m - 22, m - 26, m - 8, m + 26, w, radius=3)
        c.rect(m + 8, m - 26, m + 22, m + 26, w, radius=3)
    elif kind == "music":
        c.circle(m - 14, m + 18, 11, w)
        c.circle(m + 20, m + 12, 11, w)
        c.line(m - 4, m + 18, m - 4, m - 26, 6, w)
        c.line(m + 30, m + 12, m + 30, m - 32, 6, w)
        c.polygon([(m - 7, m - 28), (m + 33, m - 36), (m + 33, m - 22), (m - 7, m - 14)], w)
    elif kind == "sound":
        c.polygon([(m - 30, m - 12), (m - 14, m - 12), (m + 4, m - 30), (m + 4, m + 30), (m - 14, m + 12), (m - 30, m + 12)], w)
        for r in (14, 26):
            c.shape(lambda x, y, r=r: max(abs(math.hypot(x - (m + 2), y - m) - r) - 3, (m + 6) - x),
                    (m, m - r - 4, m + r + 6, m + r + 4), w)
    elif kind == "off":
        c = Canvas(size, size)
        c.line(20, size - 20, size - 20, 20, 12, "#e63946")
        c.ring(m, m, m - 12, 10, "#e63946")
    else:
        raise ValueError(f"ui: no icon {kind!r}")
    return c


def logo(width=512, height=256):
    c = Canvas(width, height)
    c.rect(8, 40, width - 8, height - 40, (0.05, 0.12, 0.22, 0.9), radius=40)
    c.rect(8, 40, width - 8, height - 40, "#ffd60a", radius=40)
    c.rect(16, 48, width - 16, height - 48, (0.05, 0.12, 0.22, 1.0), radius=32)
    font.draw_centred(c, "NUTMEG", width / 2 + 4, height / 2 + 4, 11, (0, 0, 0, 0.5))
    font.draw_centred(c, "NUTMEG", width / 2, height / 2, 11, "#ffffff")
    c.circle(width - 64, 58, 34, "#ffffff")
    c.ring(width - 64, 58, 34, 4, "#111111")
    for k in range(5):
        a = math.radians(k * 72 - 90)
        c.circle(width - 64 + 20 * math.cos(a), 58 + 20 * math.sin(a), 7, "#111111")
    c.circle(width - 64, 58, 9, "#111111")
    return c


def loading_bar(kind, width=256, height=32):
    if kind == "back":
        c = Canvas(width, height)
        c.rect(0, 0, width, height, (0, 0, 0, 0.45), radius=height / 2)
        c.rect(0, 0, width, height, "#ffffff", radius=height / 2)
        c.rect(3, 3, width - 3, height - 3, (0.05, 0.12, 0.22, 1.0), radius=height / 2 - 3)
        return c
    return bar("#ffe066", shade("#f4a100", 0.9), width, height)
