"""Draws the national flags with simple shapes: stripes, crosses, discs and stars.

Each design is a function of a canvas and the flag's box (x0, y0, x1, y1), so the same flag
can be drawn plain for the match display or framed for the selection screens.
"""

import math

from .canvas import shade


def _hstripes(c, box, colours, weights=None):
    x0, y0, x1, y1 = box
    weights = weights or [1] * len(colours)
    total = float(sum(weights))
    y = y0
    for col, w in zip(colours, weights):
        h = (y1 - y0) * w / total
        c.fill_rect(x0, round(y), x1, round(y + h), col)
        y += h


def _vstripes(c, box, colours, weights=None):
    x0, y0, x1, y1 = box
    weights = weights or [1] * len(colours)
    total = float(sum(weights))
    x = x0
    for col, w in zip(colours, weights):
        wd = (x1 - x0) * w / total
        c.fill_rect(round(x), y0, round(x + wd), y1, col)
        x += wd


def _sun(c, cx, cy, r, col="#f6b40e"):
    for i in range(16):
        a = math.radians(i * 22.5)
        c.line(cx, cy, cx + math.cos(a) * r * 1.7, cy + math.sin(a) * r * 1.7, r * 0.35, col)
    c.circle(cx, cy, r, col)
    c.circle(cx, cy, r * 0.55, shade(col, 0.85))


def none(c, box):
    x0, y0, x1, y1 = box
    c.fill_rect(x0, y0, x1, y1, "#e9ecef")
    h = y1 - y0
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    c.ring(cx, cy, h * 0.28, h * 0.05, "#adb5bd")
    c.line(cx - h * 0.2, cy + h * 0.2, cx + h * 0.2, cy - h * 0.2, h * 0.05, "#adb5bd")


def argentina(c, box):
    _hstripes(c, box, ["#74acdf", "#ffffff", "#74acdf"])
    x0, y0, x1, y1 = box
    _sun(c, (x0 + x1) / 2, (y0 + y1) / 2, (y1 - y0) * 0.08)


def belgium(c, box):
    _vstripes(c, box, ["#000000", "#fdda24", "#ef3340"])


def brazil(c, box):
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    c.fill_rect(x0, y0, x1, y1, "#009c3b")
    cx, cy = x0 + w / 2, y0 + h / 2
    c.polygon([(x0 + w * 0.08, cy), (cx, y0 + h * 0.1), (x1 - w * 0.08, cy), (cx, y1 - h * 0.1)], "#ffdf00")
    r = h * 0.25
    c.circle(cx, cy, r, "#002776")

    def band(x, y):
        d = math.hypot(x - (cx - r * 0.4), y - (cy + r * 2.2)) - r * 2.45
        return max(abs(d) - r * 0.1, math.hypot(x - cx, y - cy) - r)

    c.shape(band, (cx - r, cy - r, cx + r, cy + r), "#ffffff")


def chile(c, box):
    x0, y0, x1, y1 = box
    h = y1 - y0
    _hstripes(c, box, ["#ffffff", "#d52b1e"])
    c.fill_rect(x0, y0, x0 + h / 2, y0 + h / 2, "#0039a6")
    c.star(x0 + h / 4, y0 + h / 4, h * 0.13, h * 0.05, "#ffffff")


def colombia(c, box):
    _hstripes(c, box, ["#fcd116", "#003893", "#ce1126"], [2, 1, 1])


def croatia(c, box):
    _hstripes(c, box, ["#ff0000", "#ffffff", "#171796"])
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    s = h * 0.07
    sx = x0 + w / 2 - 2.5 * s
    sy = y0 + h * 0.3
    c.rect(sx - 1.5, sy - 1.5, sx + 5 * s + 1.5, sy + 5 * s + 1.5, "#171796", radius=2)
    for i in range(5):
        for j in range(5):
            col = "#ff0000" if (i + j) % 2 == 0 else "#ffffff"
            c.fill_rect(round(sx + i * s), round(sy + j * s), round(sx + (i + 1) * s), round(sy + (j + 1) * s), col)


def _cross(c, box, field, cross, width):
    x0, y0, x1, y1 = box
    c.fill_rect(x0, y0, x1, y1, field)
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    c.fill_rect(round(cx - width / 2), y0, round(cx + width / 2), y1, cross)
    c.fill_rect(x0, round(cy - width / 2), x1, round(cy + width / 2), cross)


def england(c, box):
    _cross(c, box, "#ffffff", "#ce1124", (box[3] - box[1]) * 0.2)


def france(c, box):
    _vstripes(c, box, ["#002395", "#ffffff", "#ed2939"])


def germany(c, box):
    _hstripes(c, box, ["#000000", "#dd0000", "#ffce00"])


def italy(c, box):
    _vstripes(c, box, ["#009246", "#ffffff", "#ce2b37"])


def poland(c, box):
    _hstripes(c, box, ["#ffffff", "#dc143c"])


def portugal(c, box):
    _vstripes(c, box, ["#006600", "#ff0000"], [2, 3])
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    cx, cy = x0 + w * 0.4, y0 + h / 2
    r = h * 0.24
    c.ring(cx, cy, r, h * 0.05, "#ffe900")
    c.line(cx - r, cy, cx + r, cy, h * 0.03, "#ffe900")
    c.rect(cx - r * 0.45, cy - r * 0.55, cx + r * 0.45, cy + r * 0.5, "#ffffff", radius=r * 0.3)
    c.rect(cx - r * 0.32, cy - r * 0.42, cx + r * 0.32, cy + r * 0.38, "#ff0000", radius=r * 0.25)
    for dx, dy in ((0, 0), (0, -0.22), (0, 0.22), (-0.2, 0), (0.2, 0)):
        c.rect(cx + dx * r - 2, cy + dy * r - 2.5, cx + dx * r + 2, cy + dy * r + 2.5, "#0033a0", radius=1)


def spain(c, box):
    _hstripes(c, box, ["#aa151b", "#f1bf00", "#aa151b"], [1, 2, 1])
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0
    ex, ey = x0 + w * 0.3, y0 + h / 2
    c.rect(ex - h * 0.09, ey - h * 0.14, ex + h * 0.09, ey + h * 0.12, "#aa151b", radius=h * 0.06)
    c.rect(ex - h * 0.05, ey - h * 0.1, ex + h * 0.05, ey + h * 0.08, "#f1bf00", radius=h * 0.03)
    c.rect(ex - h * 0.1, ey - h * 0.22, ex + h * 0.1, ey - h * 0.16, "#c8a000", radius=h * 0.02)
    for sx in (-1, 1):
        c.fill_rect(round(ex + sx * h * 0.17 - h * 0.025), round(ey - h * 0.14), round(ex + sx * h * 0.17 + h * 0.025), round(ey + h * 0.14), "#dcdcdc")


def switzerland(c, box):
    x0, y0, x1, y1 = box
    c.fill_rect(x0, y0, x1, y1, "#ff0000")
    h = y1 - y0
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    arm, thick = h * 0.3, h * 0.1
    c.fill_rect(round(cx - thick), round(cy - arm), round(cx + thick), round(cy + arm), "#ffffff")
    c.fill_rect(round(cx - arm), round(cy - thick), round(cx + arm), round(cy + thick), "#ffffff")


def uruguay(c, box):
    _hstripes(c, box, ["#ffffff", "#0038a8"] * 4 + ["#ffffff"])
    x0, y0, x1, y1 = box
    h = y1 - y0
    s = h * 5 / 9
    c.fill_rect(x0, y0, round(x0 + s), round(y0 + s), "#ffffff")
    _sun(c, x0 + s / 2, y0 + s / 2, s * 0.16, "#fcd116")


def wales(c, box):
    _hstripes(c, box, ["#ffffff", "#00b140"])
    x0, y0, x1, y1 = box
    w, h = x1 - x0, y1 - y0

    def p(u, v):
        return (x0 + u * w, y0 + v * h)

    red = "#d30731"
    # A stylised dragon walking to the left: body, neck and head, legs, tail and a raised wing.
    c.polygon([p(0.30, 0.52), p(0.62, 0.48), p(0.70, 0.58), p(0.62, 0.66), p(0.34, 0.66)], red)
    c.polygon([p(0.30, 0.54), p(0.24, 0.36), p(0.18, 0.30), p(0.13, 0.33), p(0.17, 0.38), p(0.22, 0.42), p(0.26, 0.58)], red)
    c.polygon([p(0.12, 0.30), p(0.20, 0.27), p(0.22, 0.33), p(0.14, 0.36)], red)
    for u in (0.34, 0.44, 0.56, 0.64):
        c.polygon([p(u, 0.62), p(u + 0.04, 0.62), p(u + 0.03, 0.78), p(u - 0.02, 0.80), p(u - 0.01, 0.77)], red)
    c.polygon([p(0.66, 0.54), p(0.80, 0.46), p(0.88, 0.30), p(0.91, 0.34), p(0.84, 0.50), p(0.70, 0.62)], red)
    c.polygon([p(0.87, 0.28), p(0.94, 0.26), p(0.91, 0.35)], red)
    c.polygon([p(0.38, 0.50), p(0.40, 0.20), p(0.48, 0.28), p(0.52, 0.16), p(0.58, 0.26), p(0.64, 0.18), p(0.62, 0.48)], red)


# The stored order of both flag sets: entry 0 is no team, entry n + 1 is team n.
FLAGS = [
    ("none", none),
    ("argentina", argentina),
    ("belgium", belgium),
    ("brazil", brazil),
    ("chile", chile),
    ("colombia", colombia),
    ("croatia", croatia),
    ("england", england),
    ("france", france),
    ("germany", germany),
    ("italy", italy),
    ("poland", poland),
    ("portugal", portugal),
    ("spain", spain),
    ("switzerland", switzerland),
    ("uruguay", uruguay),
    ("wales", wales),
]
