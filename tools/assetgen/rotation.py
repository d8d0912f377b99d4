"""Quaternions (x, y, z, w) and 4x4 matrices (row-major lists) for rigs and animation.

Euler angles follow the engine: degrees, composed as R = Ry(yaw) * Rx(pitch) * Rz(roll), given
as (pitch, yaw, roll) = (x, y, z). Rotations are right-handed about each axis, so +90 about y
turns +z into +x (a body turning to its right).
"""

import math


def axis_angle(axis, degrees):
    x, y, z = axis
    n = math.sqrt(x * x + y * y + z * z)
    h = math.radians(degrees) / 2.0
    s = math.sin(h) / n
    return (x * s, y * s, z * s, math.cos(h))


def mul(a, b):
    ax, ay, az, aw = a
    bx, by, bz, bw = b
    return (
        aw * bx + ax * bw + ay * bz - az * by,
        aw * by - ax * bz + ay * bw + az * bx,
        aw * bz + ax * by - ay * bx + az * bw,
        aw * bw - ax * bx - ay * by - az * bz,
    )


def from_euler(e):
    px, py, pz = e
    return mul(mul(axis_angle((0, 1, 0), py), axis_angle((1, 0, 0), px)), axis_angle((0, 0, 1), pz))


def normalise(q):
    n = math.sqrt(sum(c * c for c in q))
    return tuple(c / n for c in q)


def dot(a, b):
    return sum(a[i] * b[i] for i in range(4))


def angle_between(a, b):
    """Degrees of the shortest rotation from a to b."""
    return math.degrees(2.0 * math.acos(min(1.0, abs(dot(a, b)))))


def slerp(a, b, t):
    d = dot(a, b)
    if d < 0.0:
        b = tuple(-c for c in b)
        d = -d
    if d > 0.9995:
        return normalise(tuple(a[i] + (b[i] - a[i]) * t for i in range(4)))
    th = math.acos(d)
    s = math.sin(th)
    wa = math.sin((1 - t) * th) / s
    wb = math.sin(t * th) / s
    return tuple(a[i] * wa + b[i] * wb for i in range(4))


def rotate(q, v):
    qv = (v[0], v[1], v[2], 0.0)
    conj = (-q[0], -q[1], -q[2], q[3])
    r = mul(mul(q, qv), conj)
    return (r[0], r[1], r[2])


def matrix(translation=(0, 0, 0), rotation=(0, 0, 0, 1), scale=(1, 1, 1)):
    x, y, z, w = rotation
    sx, sy, sz = scale
    r = [
        [1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
        [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
        [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)],
    ]
    return [
        [r[0][0] * sx, r[0][1] * sy, r[0][2] * sz, translation[0]],
        [r[1][0] * sx, r[1][1] * sy, r[1][2] * sz, translation[1]],
        [r[2][0] * sx, r[2][1] * sy, r[2][2] * sz, translation[2]],
        [0.0, 0.0, 0.0, 1.0],
    ]


def mat_mul(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(4)) for j in range(4)] for i in range(4)]


def mat_point(m, p):
    return tuple(m[i][0] * p[0] + m[i][1] * p[1] + m[i][2] * p[2] + m[i][3] for i in range(3))


def rigid_inverse(m):
    """Inverse of a rotation + translation matrix (no scale)."""
    rt = [[m[j][i] for j in range(3)] for i in range(3)]
    t = [-sum(rt[i][k] * m[k][3] for k in range(3)) for i in range(3)]
    return [rt[0] + [t[0]], rt[1] + [t[1]], rt[2] + [t[2]], [0.0, 0.0, 0.0, 1.0]]


def column_major(m):
    return [m[r][c] for c in range(4) for r in range(4)]
