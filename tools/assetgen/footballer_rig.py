"""The footballer's skeleton: joint names, bind pose, forward kinematics and a leg solver.

Model space is the engine's: +y up, +z the front of the body, +x the body's right, feet on
y = 0. Every joint's rest frame is aligned with the body except the head, whose frame is rolled
-90 degrees about the forward axis: the game's head look sets the head's roll to -90, so this
is the head's upright pose. Its local +z still looks out of the face.

A pose gives each joint a rotation as engine Euler angles (pitch x, yaw y, roll z, degrees) in
the body-aligned frame, plus an offset of the hips from their bind position.
"""

import math

from . import rotation as rot

HEAD_ROLL = rot.axis_angle((0, 0, 1), -90.0)

# name, parent, bind position in model space
JOINTS = [
    ("Hips", None, (0.0, 0.92, 0.0)),
    ("Spine", "Hips", (0.0, 1.00, 0.0)),
    ("Chest", "Spine", (0.0, 1.23, 0.0)),
    ("Neck", "Chest", (0.0, 1.46, 0.0)),
    ("Head", "Neck", (0.0, 1.56, 0.0)),
    ("UpperArm_L", "Chest", (-0.23, 1.44, 0.0)),
    ("LowerArm_L", "UpperArm_L", (-0.25, 1.17, 0.0)),
    ("Hand_L", "LowerArm_L", (-0.26, 0.95, 0.0)),
    ("UpperArm_R", "Chest", (0.23, 1.44, 0.0)),
    ("LowerArm_R", "UpperArm_R", (0.25, 1.17, 0.0)),
    ("Hand_R", "LowerArm_R", (0.26, 0.95, 0.0)),
    ("UpperLeg_L", "Hips", (-0.10, 0.90, 0.0)),
    ("LowerLeg_L", "UpperLeg_L", (-0.10, 0.51, 0.0)),
    ("Foot_L", "LowerLeg_L", (-0.10, 0.10, 0.0)),
    ("UpperLeg_R", "Hips", (0.10, 0.90, 0.0)),
    ("LowerLeg_R", "UpperLeg_R", (0.10, 0.51, 0.0)),
    ("Foot_R", "LowerLeg_R", (0.10, 0.10, 0.0)),
]

NAMES = [j[0] for j in JOINTS]
PARENT = {j[0]: j[1] for j in JOINTS}
BIND = {j[0]: j[2] for j in JOINTS}
INDEX = {name: i for i, name in enumerate(NAMES)}

THIGH = BIND["UpperLeg_L"][1] - BIND["LowerLeg_L"][1]
SHIN = BIND["LowerLeg_L"][1] - BIND["Foot_L"][1]


def bind_local_translation(name):
    p = BIND[name]
    parent = PARENT[name]
    if parent is None:
        return p
    q = BIND[parent]
    return (p[0] - q[0], p[1] - q[1], p[2] - q[2])


def bind_local_rotation(name):
    return HEAD_ROLL if name == "Head" else (0.0, 0.0, 0.0, 1.0)


def bind_world_matrix(name):
    m = rot.matrix(bind_local_translation(name), bind_local_rotation(name))
    parent = PARENT[name]
    while parent is not None:
        m = rot.mat_mul(rot.matrix(bind_local_translation(parent), bind_local_rotation(parent)), m)
        parent = PARENT[parent]
    return m


def mirror_name(name):
    if name.endswith("_L"):
        return name[:-2] + "_R"
    if name.endswith("_R"):
        return name[:-2] + "_L"
    return name


# The sole of the foot below the ankle joint, and its heel and toe ahead of it (scene units).
SOLE = 0.10
HEEL = -0.06
TOE = 0.19


def foot_lift(pitch):
    """How far the ankle must rise above its standing height so that a foot pitched by `pitch`
    degrees (toes down positive) keeps its heel and toe out of the ground."""
    a = math.radians(pitch)
    lowest = min(-SOLE * math.cos(a) - z * math.sin(a) for z in (HEEL, TOE))
    return max(0.0, -SOLE - lowest)


class Pose:
    """Joint rotations (engine Euler degrees, body-aligned) and the hips offset (scene units)."""

    def __init__(self, rotations=None, hips=(0.0, 0.0, 0.0)):
        self.rotations = {n: (0.0, 0.0, 0.0) for n in NAMES}
        if rotations:
            for n, e in rotations.items():
                if n not in self.rotations:
                    raise KeyError(f"pose: no joint named {n!r}")
                self.rotations[n] = tuple(float(v) for v in e)
        self.hips = tuple(float(v) for v in hips)

    def copy(self):
        return Pose(dict(self.rotations), self.hips)

    def set(self, **joints):
        for n, e in joints.items():
            if n not in self.rotations:
                raise KeyError(f"pose: no joint named {n!r}")
            self.rotations[n] = tuple(float(v) for v in e)
        return self

    def mirrored(self):
        """The same pose with left and right swapped (reflected through the x = 0 plane)."""
        out = Pose(hips=(-self.hips[0], self.hips[1], self.hips[2]))
        for n, (x, y, z) in self.rotations.items():
            out.rotations[mirror_name(n)] = (x, -y, -z)
        return out

    def blend(self, other, t):
        """Euler-wise blend; used to put keys between two poses along the intended path."""
        out = Pose(hips=tuple(a + (b - a) * t for a, b in zip(self.hips, other.hips)))
        for n in NAMES:
            a, b = self.rotations[n], other.rotations[n]
            out.rotations[n] = tuple(x + (y - x) * t for x, y in zip(a, b))
        return out

    def local_rotation(self, name):
        q = rot.from_euler(self.rotations[name])
        return rot.mul(q, HEAD_ROLL) if name == "Head" else q

    def local_translation(self, name):
        t = bind_local_translation(name)
        if name == "Hips":
            return (t[0] + self.hips[0], t[1] + self.hips[1], t[2] + self.hips[2])
        return t

    def world_matrices(self):
        out = {}
        for n in NAMES:
            local = rot.matrix(self.local_translation(n), self.local_rotation(n))
            parent = PARENT[n]
            out[n] = local if parent is None else rot.mat_mul(out[parent], local)
        return out

    def leg(self, side, ankle, foot_pitch=0.0, frame="body", spread=0.0):
        """Bends the leg of `side` ("L" or "R") so that its ankle reaches `ankle`.

        `frame` "body" gives the target in model space (the hips' own rotation is taken into
        account), with the ankle raised as far as the foot's pitch needs to stay above ground; "hips" gives it in the hips' frame relative to the hips joint. The solve is in
        the leg's fore-aft plane: the knee bends forward, the x of the target is only reached
        through `spread` (roll of the thigh, degrees, outward positive). `foot_pitch` is the
        foot's angle to the ground in degrees, toes down positive, in that frame.
        """
        hip_name = "UpperLeg_" + side
        hip_local = bind_local_translation(hip_name)
        if frame == "body":
            ankle = (ankle[0], ankle[1] + foot_lift(foot_pitch), ankle[2])
            hips_q = rot.from_euler(self.rotations["Hips"])
            hips_pos = self.local_translation("Hips")
            d = (ankle[0] - hips_pos[0], ankle[1] - hips_pos[1], ankle[2] - hips_pos[2])
            inv = (-hips_q[0], -hips_q[1], -hips_q[2], hips_q[3])
            t = rot.rotate(inv, d)
            base_pitch = self.rotations["Hips"][0]
        else:
            t = (ankle[0], ankle[1] + hip_local[1], ankle[2])
            base_pitch = 0.0
        dy = t[1] - hip_local[1]
        dz = t[2] - hip_local[2]
        dist = math.hypot(dy, dz)
        dist = max(0.05, min(THIGH + SHIN - 1e-4, dist))
        aim = math.degrees(math.atan2(-dz, -dy))
        cos_a = (THIGH * THIGH + dist * dist - SHIN * SHIN) / (2 * THIGH * dist)
        cos_k = (THIGH * THIGH + SHIN * SHIN - dist * dist) / (2 * THIGH * SHIN)
        alpha = math.degrees(math.acos(max(-1.0, min(1.0, cos_a))))
        knee = 180.0 - math.degrees(math.acos(max(-1.0, min(1.0, cos_k))))
        thigh = aim - alpha
        roll = spread if side == "R" else -spread
        self.rotations[hip_name] = (thigh, 0.0, roll)
        self.rotations["LowerLeg_" + side] = (knee, 0.0, 0.0)
        self.rotations["Foot_" + side] = (foot_pitch - (base_pitch + thigh + knee), 0.0, 0.0)
        return self
