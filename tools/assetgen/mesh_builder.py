"""Flat-shaded box geometry with per-face texture rectangles, optionally skinned to one joint.

Faces wind counter-clockwise about their outward normal (right-handed cross product), as glTF
asks. A face's texture runs left to right as a viewer outside the face sees it with the
engine's axes (a camera looking along +z has +x on its right), and top to bottom downwards.
"""

import math


def _sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def _cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def _dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def _norm(a):
    n = math.sqrt(_dot(a, a)) or 1.0
    return (a[0] / n, a[1] / n, a[2] / n)


class MeshBuilder:
    def __init__(self):
        self.positions = []
        self.normals = []
        self.uvs = []
        self.indices = []
        self.joints = []
        self.weights = []

    def quad(self, corners, uv, joint=None, outward=None):
        """corners: four points in order bottom-left, bottom-right, top-right, top-left as a
        viewer outside sees them (engine axes); uv: (u0, v0, u1, v1) with v0 the top row.
        `outward` is any vector pointing out of the face; the triangles are wound
        counter-clockwise about it and the stored normal is the face normal on that side."""
        a, b, c, d = corners
        n = _norm(_cross(_sub(b, a), _sub(d, a)))
        flip = outward is not None and _dot(n, outward) < 0.0
        if flip:
            n = (-n[0], -n[1], -n[2])
        u0, v0, u1, v1 = uv
        base = len(self.positions)
        for p, t in zip(corners, ((u0, v1), (u1, v1), (u1, v0), (u0, v0))):
            self.positions.append(tuple(p))
            self.normals.append(n)
            self.uvs.append(t)
            if joint is not None:
                self.joints.append((joint, 0, 0, 0))
                self.weights.append((1.0, 0.0, 0.0, 0.0))
        if flip:
            self.indices += [base, base + 2, base + 1, base, base + 3, base + 2]
        else:
            self.indices += [base, base + 1, base + 2, base, base + 2, base + 3]

    def triangle(self, ia, ib, ic, outward):
        """Adds the triangle of three existing vertices, wound counter-clockwise about
        `outward`; a degenerate one (at a pole of a sphere) is left out."""
        pa, pb, pc = self.positions[ia], self.positions[ib], self.positions[ic]
        n = _cross(_sub(pb, pa), _sub(pc, pa))
        if _dot(n, n) < 1e-18:
            return
        self.indices += [ia, ib, ic] if _dot(n, outward) >= 0.0 else [ia, ic, ib]

    def box(self, bottom, top, faces, joint=None):
        """A box tapering from the bottom rectangle to the top one.

        bottom, top: (centre, half-width x, half-depth z); centre is a 3-point. faces maps
        "front", "back", "left", "right", "top", "bottom" to uv rectangles (missing: not drawn).
        "left" is the body's left (-x), seen from outside.
        """
        (bc, bx, bz), (tc, tx, tz) = bottom, top

        def p(c, hx, hz, sx, sz):
            return (c[0] + sx * hx, c[1], c[2] + sz * hz)

        B = {(sx, sz): p(bc, bx, bz, sx, sz) for sx in (-1, 1) for sz in (-1, 1)}
        T = {(sx, sz): p(tc, tx, tz, sx, sz) for sx in (-1, 1) for sz in (-1, 1)}
        # Viewed from outside with the engine's axes: from the front (+z) the body's right (+x)
        # is on the viewer's left; from behind it is on the viewer's right.
        sides = {
            "front": ((1, 1), (-1, 1)),
            "back": ((-1, -1), (1, -1)),
            "left": ((-1, 1), (-1, -1)),
            "right": ((1, -1), (1, 1)),
        }
        mid = tuple((bc[i] + tc[i]) / 2.0 for i in range(3))
        for face, (l, r) in sides.items():
            if face in faces:
                self._face([B[l], B[r], T[r], T[l]], faces[face], joint, mid)
        # From above the front is the image's top and the body's right is on the right.
        if "top" in faces:
            self._face([T[(-1, -1)], T[(1, -1)], T[(1, 1)], T[(-1, 1)]], faces["top"], joint, mid)
        if "bottom" in faces:
            self._face([B[(-1, 1)], B[(1, 1)], B[(1, -1)], B[(-1, -1)]], faces["bottom"], joint, mid)

    def _face(self, corners, uv, joint, box_centre):
        centre = tuple(sum(q[i] for q in corners) / 4.0 for i in range(3))
        self.quad(corners, uv, joint, _sub(centre, box_centre))

    def primitive(self, material=None):
        out = {
            "positions": self.positions,
            "normals": self.normals,
            "uvs": self.uvs,
            "indices": self.indices,
            "material": material,
        }
        if self.joints:
            out["joints"] = self.joints
            out["weights"] = self.weights
        return out
