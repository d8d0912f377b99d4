#!/usr/bin/env python3
"""Draws contact sheets of the footballer's clips, to look at the motion without the game.

    python3 tools/preview_clips.py OUT_DIR [CLIP ...] [--frames N] [--kit Textures/uniform_spain]

Each sheet is one row per view (side, front, top) and one column per sampled time; the red
square marks where the carried ball sits. A flat-shaded software rasteriser, nothing more.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from assetgen import footballer_clips, footballer_model, png, skinning  # noqa: E402
from assetgen.canvas import Canvas  # noqa: E402

CELL = 160
SCALE = 70.0


def _project(view, p):
    x, y, z = p
    if view == "side":  # seen from the body's right: forward is to the right of the picture
        return (z, y, -x)
    if view == "front":  # seen from the front: the body's right is on the picture's left
        return (-x, y, z)
    return (x, z, y)  # from above, forward up the picture


def render(canvas, ox, oy, tris, view, kit):
    zbuf = {}
    kw, kh, kpx = kit
    for (a, b, c), uv, shade in tris:
        pa, pb, pc = (_project(view, p) for p in (a, b, c))
        pts = [(ox + CELL / 2 + q[0] * SCALE, oy + CELL - 12 - q[1] * SCALE if view != "top" else oy + CELL / 2 - q[1] * SCALE, q[2]) for q in (pa, pb, pc)]
        u = sum(t[0] for t in uv) / 3.0
        v = sum(t[1] for t in uv) / 3.0
        i = (min(kh - 1, int(v * kh)) * kw + min(kw - 1, int(u * kw))) * 4
        col = tuple(kpx[i + k] / 255.0 * shade for k in range(3)) + (1.0,)
        xs = [q[0] for q in pts]
        ys = [q[1] for q in pts]
        (x0, y0, z0), (x1, y1, z1), (x2, y2, z2) = pts
        den = (y1 - y2) * (x0 - x2) + (x2 - x1) * (y0 - y2)
        if abs(den) < 1e-9:
            continue
        for py in range(int(max(oy, min(ys))), int(min(oy + CELL - 1, max(ys))) + 1):
            for px in range(int(max(ox, min(xs))), int(min(ox + CELL - 1, max(xs))) + 1):
                w0 = ((y1 - y2) * (px + 0.5 - x2) + (x2 - x1) * (py + 0.5 - y2)) / den
                w1 = ((y2 - y0) * (px + 0.5 - x2) + (x0 - x2) * (py + 0.5 - y2)) / den
                w2 = 1.0 - w0 - w1
                if w0 < 0 or w1 < 0 or w2 < 0:
                    continue
                z = w0 * z0 + w1 * z1 + w2 * z2
                if zbuf.get((px, py), -1e9) < z:
                    zbuf[(px, py)] = z
                    canvas.set(px, py, col)


def triangles(pose, mb):
    pts = skinning.posed_points(pose, mb)
    out = []
    for t in range(0, len(mb.indices), 3):
        ia, ib, ic = mb.indices[t:t + 3]
        a, b, c = pts[ia], pts[ib], pts[ic]
        n = mb.normals[ia]
        out.append(((a, b, c), (mb.uvs[ia], mb.uvs[ib], mb.uvs[ic]), 0.75 + 0.25 * abs(n[1]) + 0.1 * n[2]))
    return out


def sheet(clip, frames, kit, path):
    mb = footballer_model.build_mesh()
    views = ("side", "front", "top")
    canvas = Canvas(CELL * frames, CELL * len(views), "#dfe6dd")
    for f in range(frames):
        t = clip.length * f / (frames - 1)
        pose = clip.pose_at(t)
        tris = triangles(pose, mb)
        for r, view in enumerate(views):
            ox, oy = f * CELL, r * CELL
            canvas.rect(ox, oy + CELL - 12, ox + CELL, oy + CELL - 11, "#7a8a70")
            bx, by, bz = _project(view, footballer_clips.BALL_CARRIED)
            cx = ox + CELL / 2 + bx * SCALE
            cy = (oy + CELL - 12 - by * SCALE) if view != "top" else (oy + CELL / 2 - by * SCALE)
            canvas.ring(cx, cy, footballer_clips.BALL_RADIUS * SCALE, 1.5, "#c03030")
            render(canvas, ox, oy, tris, view, kit)
            canvas.rect(ox, oy, ox + 1, oy + CELL, "#ffffff")
    canvas.save(path)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("out")
    ap.add_argument("clips", nargs="*")
    ap.add_argument("--frames", type=int, default=8)
    ap.add_argument("--kit", default="Textures/uniform_spain")
    args = ap.parse_args(argv)
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    kit_file = os.path.join(root, args.kit + ".png")
    kit = png.read(kit_file) if os.path.exists(kit_file) else (1, 1, bytes([200, 200, 200, 255]))
    field = footballer_clips.field_player_clips()
    every = {c.name: c for c in field + footballer_clips.goalkeeper_clips(field)}
    os.makedirs(args.out, exist_ok=True)
    for name in args.clips or every:
        sheet(every[name], args.frames, kit, os.path.join(args.out, name + ".png"))


if __name__ == "__main__":
    main()
