#!/usr/bin/env python3
"""Draws contact sheets of the footballer's clips, to look at the motion without the game.

    python3 tools/preview_clips.py OUT_DIR [CLIP ...] [--frames N] [--kit Textures/uniform_spain]

Each sheet is one row per view (side, front, top) and one column per sampled time, posed from
the committed models/footballer.gltf as a player of the file would pose it; the red ring marks
where the carried ball sits. A flat-shaded software rasteriser, nothing more.
"""

import argparse
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from assetgen import png  # noqa: E402
from assetgen.canvas import Canvas  # noqa: E402
from assetgen.gltf import Reader  # noqa: E402
from assetgen.gltf_pose import Posed  # noqa: E402

CELL = 160
SCALE = 70.0
BALL_CARRIED = (0.0, 0.2, 1.0 / 1.5)
BALL_RADIUS = 0.2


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


def triangles(posed, clip, t):
    doc = posed.doc
    prim = doc.json["meshes"][0]["primitives"][0]
    pts = posed.skinned_vertices(clip, t)
    uvs = doc.values(prim["attributes"]["TEXCOORD_0"])
    normals = doc.values(prim["attributes"]["NORMAL"])
    idx = doc.values(prim["indices"])
    out = []
    for k in range(0, len(idx), 3):
        ia, ib, ic = idx[k:k + 3]
        n = normals[ia]
        out.append(((pts[ia], pts[ib], pts[ic]), (uvs[ia], uvs[ib], uvs[ic]), 0.75 + 0.25 * abs(n[1]) + 0.1 * n[2]))
    return out


def sheet(posed, clip, length, frames, kit, path):
    views = ("side", "front", "top")
    canvas = Canvas(CELL * frames, CELL * len(views), "#dfe6dd")
    for f in range(frames):
        tris = triangles(posed, clip, length * f / (frames - 1))
        for r, view in enumerate(views):
            ox, oy = f * CELL, r * CELL
            canvas.rect(ox, oy + CELL - 12, ox + CELL, oy + CELL - 11, "#7a8a70")
            bx, by, _ = _project(view, BALL_CARRIED)
            cx = ox + CELL / 2 + bx * SCALE
            cy = (oy + CELL - 12 - by * SCALE) if view != "top" else (oy + CELL / 2 - by * SCALE)
            canvas.ring(cx, cy, BALL_RADIUS * SCALE, 1.5, "#c03030")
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
    posed = Posed(Reader(os.path.join(root, "models", "footballer.gltf")))
    lengths = {}
    for name in ("field_player", "goalkeeper"):
        with open(os.path.join(root, "animations", name + ".clips.json")) as f:
            lengths.update({c["name"]: c["length"] for c in json.load(f)["clips"]})
    os.makedirs(args.out, exist_ok=True)
    for name in args.clips or lengths:
        if name not in lengths:
            ap.error(f"no clip {name!r}; the clips are: {', '.join(lengths)}")
        sheet(posed, name, lengths[name], args.frames, kit, os.path.join(args.out, name + ".png"))


if __name__ == "__main__":
    main()
