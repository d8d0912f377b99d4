"""The footballer's animation clips, keyed as poses of the rig.

Motion stays in place: the game moves the body (runs, slides, steps back), so the clips only
move the hips relative to the feet' spot. Every clip keys every joint, because clips do not
blend and a joint a clip left out would keep the previous clip's pose.

Lengths are authored seconds at speed 1; kicks and throws meet or leave the ball at the
normalised positions the game releases the ball at (pass 0.3, shoot 0.2, throw-in and corner
0.5, the goalkeeper's throw-out 0.65), against a ball of radius 0.2 carried 0.667 ahead and
0.2 up, or about one unit ahead for a corner.
"""

import math

from . import footballer_model, skinning
from . import footballer_rig as rig
from . import rotation as rot
from .footballer_rig import Pose

MAX_STEP_DEGREES = 20.0


class Clip:
    def __init__(self, name, length, loop, keys, contact=None, note=""):
        """keys: list of (seconds, Pose); `contact` is the normalised position of the kick or
        release, if the clip has one; `note` says what the clip shows (for the docs)."""
        self.name = name
        self.length = float(length)
        self.loop = loop
        self.keys = sorted(keys, key=lambda k: k[0])
        self.contact = contact
        self.note = note
        if abs(self.keys[0][0]) > 1e-9 or abs(self.keys[-1][0] - self.length) > 1e-9:
            raise ValueError(f"clip {name}: keys must start at 0 and end at the length {length}")

    def sample(self):
        """Key times and poses, with keys put in between wherever a joint would turn more than
        MAX_STEP_DEGREES from one key to the next, so the shortest-path interpolation the
        engine does follows the path the poses were written for. A pose that would put any part
        of the body under the ground is lifted onto it."""
        times, poses = [], []
        for (t0, p0), (t1, p1) in zip(self.keys, self.keys[1:]):
            worst = 0.0
            for n in rig.NAMES:
                worst = max(worst, rot.angle_between(p0.local_rotation(n), p1.local_rotation(n)))
                worst = max(worst, max(abs(a - b) for a, b in zip(p0.rotations[n], p1.rotations[n])))
            steps = max(1, int(math.ceil(worst / MAX_STEP_DEGREES)))
            for s in range(steps):
                times.append(t0 + (t1 - t0) * s / steps)
                poses.append(p0.blend(p1, s / steps))
        times.append(self.keys[-1][0])
        poses.append(self.keys[-1][1])
        return times, [_grounded(p) for p in poses]


_MESH = None


def _grounded(pose):
    global _MESH
    if _MESH is None:
        _MESH = footballer_model.build_mesh()
    low = min(p[1] for p in skinning.posed_points(pose, _MESH))
    if low >= 0.0:
        return pose
    out = pose.copy()
    out.hips = (pose.hips[0], pose.hips[1] - low, pose.hips[2])
    return out


def stand(spread=0.10, arms=6.0):
    p = Pose(hips=(0.0, -0.01, 0.0))
    p.set(UpperArm_L=(0, 0, -arms), UpperArm_R=(0, 0, arms), LowerArm_L=(-12, 0, 0), LowerArm_R=(-12, 0, 0))
    p.leg("L", (-spread, 0.10, 0.0))
    p.leg("R", (spread, 0.10, 0.0))
    return p


def _arms(p, left, right, bend=-80.0, out=8.0):
    """Arm swing: pitch of each upper arm (negative forward) and the elbow bend."""
    p.set(UpperArm_L=(left, 0, -out), UpperArm_R=(right, 0, out), LowerArm_L=(bend, 0, 0), LowerArm_R=(bend, 0, 0))
    return p


def run_poses(stride=1.0, lean=12.0, ball=False):
    """Contact with the right foot ahead, and the passing pose after it."""
    contact = Pose(hips=(0.0, -0.07, 0.0), rotations={"Hips": (0, 6, 0), "Spine": (lean, 0, 0), "Chest": (0, -10, 0)})
    contact.leg("R", (0.10, 0.12, 0.30 * stride), foot_pitch=-12)
    contact.leg("L", (-0.10, 0.32, -0.34 * stride), foot_pitch=45)
    _arms(contact, -40 * stride, 40 * stride)
    passing = Pose(hips=(0.0, 0.03, 0.0), rotations={"Spine": (lean, 0, 0)})
    passing.leg("R", (0.10, 0.14, -0.06 * stride), foot_pitch=5)
    passing.leg("L", (-0.10, 0.46, 0.04), foot_pitch=35)
    _arms(passing, -8, 8)
    if ball:
        for p in (contact, passing):
            p.set(Head=(14, 0, 0))
    return contact, passing


def run_cycle(name, length, stride, lean, ball, note):
    a, m = run_poses(stride, lean, ball)
    b, n = a.mirrored(), m.mirrored()
    q = length / 4.0
    return Clip(name, length, True, [(0, a), (q, m), (2 * q, b), (3 * q, n), (length, a)], note=note)


def start_clip(name, ball, note):
    a, _ = run_poses(0.8 if ball else 1.0, 12.0, ball)
    push = Pose(hips=(0.0, -0.10, 0.0), rotations={"Spine": (22, 0, 0)})
    push.leg("R", (0.10, 0.10, 0.12), foot_pitch=0)
    push.leg("L", (-0.10, 0.16, -0.30), foot_pitch=35)
    _arms(push, 30, -30, bend=-70)
    if ball:
        push.set(Head=(14, 0, 0))
    return Clip(name, 0.4, False, [(0, stand()), (0.2, push), (0.4, a)], note=note)


def rest():
    a = stand()
    a.set(Spine=(2, 0, 0))
    b = a.copy()
    b.hips = (0.0, -0.025, 0.0)
    b.leg("L", (-0.10, 0.10, 0.0))
    b.leg("R", (0.10, 0.10, 0.0))
    b.set(Spine=(4, 0, 0), Chest=(-2, 0, 0), Head=(3, 0, 0),
          UpperArm_L=(2, 0, -8), UpperArm_R=(-2, 0, 8))
    return Clip("rest", 2.0, True, [(0, a), (1.0, b), (2.0, a)],
                note="Stands, breathing; loops.")


def pass_kick():
    length = 1.9
    t_hit = 0.3 * length
    back = Pose(hips=(0.0, -0.06, 0.0), rotations={"Hips": (0, -12, 0), "Spine": (8, 0, 0), "Chest": (0, 10, 0)})
    back.leg("L", (-0.16, 0.10, 0.18))
    back.leg("R", (0.12, 0.30, -0.28), foot_pitch=30)
    back.set(UpperArm_L=(-15, 0, -40), UpperArm_R=(15, 0, 28), LowerArm_L=(-30, 0, 0), LowerArm_R=(-30, 0, 0))
    hit = Pose(hips=(0.0, -0.06, 0.06), rotations={"Hips": (0, -6, 0), "Spine": (12, 0, 0), "Chest": (0, -6, 0)})
    hit.leg("L", (-0.16, 0.10, 0.18))
    hit.leg("R", (0.02, 0.13, 0.32), foot_pitch=10)
    hit.set(UpperArm_L=(-25, 0, -35), UpperArm_R=(10, 0, 25), LowerArm_L=(-30, 0, 0), LowerArm_R=(-30, 0, 0))
    follow = hit.copy()
    follow.set(Spine=(6, 0, 0), Chest=(0, -10, 0))
    follow.leg("R", (0.0, 0.24, 0.52), foot_pitch=20)
    down = stand()
    down.hips = (0.0, -0.03, 0.04)
    down.leg("L", (-0.16, 0.10, 0.18))
    down.leg("R", (0.12, 0.10, 0.16))
    return Clip("pass", length, False,
                [(0, stand()), (0.30, back), (t_hit, hit), (0.80, follow), (1.30, down), (length, stand())],
                contact=0.3, note="A short back-swing and a push through the ball; the foot meets it at 0.3, then the leg comes back to stand.")


def shoot_kick():
    length = 2.3
    t_hit = 0.2 * length
    wind = Pose(hips=(0.0, -0.06, -0.02), rotations={"Hips": (0, -18, 0), "Spine": (-10, 0, 0), "Chest": (0, 14, 0)})
    wind.leg("L", (-0.18, 0.10, 0.20))
    wind.leg("R", (0.14, 0.58, -0.42), foot_pitch=55)
    wind.set(UpperArm_L=(-30, 0, -75), UpperArm_R=(35, 0, 55), LowerArm_L=(-20, 0, 0), LowerArm_R=(-30, 0, 0))
    hit = Pose(hips=(0.0, -0.07, 0.04), rotations={"Hips": (0, -4, 0), "Spine": (14, 0, 0), "Chest": (0, -12, 0)})
    hit.leg("L", (-0.18, 0.10, 0.20))
    hit.leg("R", (0.03, 0.16, 0.345), foot_pitch=35)
    hit.set(UpperArm_L=(-40, 0, -60), UpperArm_R=(20, 0, 45), LowerArm_L=(-20, 0, 0), LowerArm_R=(-30, 0, 0))
    follow = Pose(hips=(0.0, 0.0, 0.08), rotations={"Hips": (0, 8, 0), "Spine": (-6, 0, 0), "Chest": (0, -18, 0)})
    follow.leg("L", (-0.14, 0.12, 0.16), foot_pitch=20)
    follow.leg("R", (0.0, 0.80, 0.46), foot_pitch=30)
    follow.set(UpperArm_L=(-20, 0, -55), UpperArm_R=(-30, 0, 40), LowerArm_L=(-30, 0, 0), LowerArm_R=(-30, 0, 0))
    land = stand(spread=0.14)
    land.hips = (0.0, -0.06, 0.10)
    land.leg("L", (-0.14, 0.10, 0.14))
    land.leg("R", (0.10, 0.10, 0.34))
    land.set(Spine=(10, 0, 0))
    return Clip("shoot", length, False,
                [(0, stand()), (0.32, wind), (t_hit, hit), (0.78, follow), (1.25, land), (1.75, stand(spread=0.12)), (length, stand())],
                contact=0.2, note="A big wind-up with the leg high behind and the arms wide, a laces strike at 0.2, a high follow-through and a landing.")


def turn():
    length = 0.8
    brake = Pose(hips=(0.0, -0.08, -0.02), rotations={"Spine": (-12, 0, 0)})
    brake.leg("R", (0.08, 0.17, 0.34), foot_pitch=-25)
    brake.leg("L", (-0.12, 0.10, -0.10))
    brake.set(UpperArm_L=(-20, 0, -30), UpperArm_R=(10, 0, 30), LowerArm_L=(-40, 0, 0), LowerArm_R=(-40, 0, 0))
    keys = [(0, stand()), (0.22, brake)]
    for t, yaw in ((0.42, 60.0), (0.60, 125.0), (length, 180.0)):
        p = stand() if t == length else Pose(hips=(0.0, -0.06, 0.0), rotations={"Spine": (8, 0, 0)})
        p.rotations["Hips"] = (0.0, yaw, 0.0)
        if t != length:
            p.leg("R", (0.12, -0.62, 0.10), frame="hips", foot_pitch=15)
            p.leg("L", (-0.12, -0.77, -0.02), frame="hips")
            p.set(UpperArm_L=(-10, 0, -35), UpperArm_R=(10, 0, 35), LowerArm_L=(-40, 0, 0), LowerArm_R=(-40, 0, 0))
        else:
            p.leg("L", (-0.10, -0.79, 0.0), frame="hips")
            p.leg("R", (0.10, -0.79, 0.0), frame="hips")
        keys.append((t, p))
    return Clip("turn", length, False, keys,
                note="Brakes with the sole on the ball while still facing the old way, then pivots; it ends turned half round, so the game's flip of the body at the end shows no jump.")


def tackle():
    length = 2.4
    lunge = Pose(hips=(0.0, -0.18, 0.05), rotations={"Spine": (25, 0, 0)})
    lunge.leg("L", (-0.10, 0.10, 0.35))
    lunge.leg("R", (0.12, 0.22, -0.30), foot_pitch=40)
    lunge.set(UpperArm_L=(-40, 0, -30), UpperArm_R=(40, 0, 30), LowerArm_L=(-40, 0, 0), LowerArm_R=(-40, 0, 0))
    slide = Pose(hips=(0.0, 0.30 - 0.92, 0.0), rotations={"Hips": (-62, 10, -8), "Spine": (26, 0, 0), "Chest": (12, 0, 0), "Head": (10, 0, 0)})
    slide.leg("R", (0.06, 0.11, 0.86), foot_pitch=-10)
    slide.leg("L", (-0.20, 0.09, 0.10), foot_pitch=-20)
    slide.set(UpperArm_L=(-45, 0, -70), UpperArm_R=(55, 0, 35), LowerArm_L=(-30, 0, 0), LowerArm_R=(-10, 0, 0))
    glide = slide.copy()
    glide.set(UpperArm_L=(-55, 0, -60))
    rise = Pose(hips=(0.0, -0.42, 0.05), rotations={"Hips": (-10, 0, 0), "Spine": (35, 0, 0)})
    rise.leg("R", (0.12, 0.10, 0.30))
    rise.leg("L", (-0.12, 0.10, -0.25), foot_pitch=30)
    rise.set(UpperArm_L=(-30, 0, -30), UpperArm_R=(-30, 0, 30), LowerArm_L=(-50, 0, 0), LowerArm_R=(-50, 0, 0))
    return Clip("tackle", length, False,
                [(0, stand()), (0.25, lunge), (0.55, slide), (1.45, glide), (1.95, rise), (length, stand())],
                note="A lunge, then a slide on the hip with the right leg out along the ground; he gets up at the end.")


def jump_backwards():
    length = 0.9
    crouch = stand()
    crouch.hips = (0.0, -0.16, 0.0)
    crouch.leg("L", (-0.10, 0.10, 0.0))
    crouch.leg("R", (0.10, 0.10, 0.0))
    crouch.set(Spine=(18, 0, 0), UpperArm_L=(30, 0, -10), UpperArm_R=(30, 0, 10))
    air = Pose(hips=(0.0, 0.16, 0.0), rotations={"Spine": (10, 0, 0)})
    air.leg("L", (-0.10, 0.34, 0.06), foot_pitch=25)
    air.leg("R", (0.10, 0.34, 0.06), foot_pitch=25)
    _arms(air, -45, -45, bend=-40, out=15)
    land = stand()
    land.hips = (0.0, -0.12, 0.0)
    land.leg("L", (-0.11, 0.10, 0.05))
    land.leg("R", (0.11, 0.10, 0.05))
    land.set(Spine=(14, 0, 0), UpperArm_L=(-20, 0, -15), UpperArm_R=(-20, 0, 15))
    return Clip("jump_backwards_bucle", length, False,
                [(0, stand()), (0.18, crouch), (0.42, air), (0.62, land), (length, stand())],
                note="One hop backwards: crouch, spring with the knees tucked, land; plays once while the game moves him back.")


def fight():
    length = 1.2
    def guard(bounce):
        p = Pose(hips=(0.0, -0.06 - bounce, 0.0), rotations={"Hips": (0, -20, 0), "Chest": (0, 15, 0), "Spine": (8, 0, 0)})
        p.leg("L", (-0.14, 0.10, 0.14))
        p.leg("R", (0.14, 0.10, -0.14))
        p.set(UpperArm_L=(-55, 0, -25), UpperArm_R=(-45, 0, 25), LowerArm_L=(-110, 0, 0), LowerArm_R=(-115, 0, 0))
        return p
    jab = guard(0.02).set(UpperArm_L=(-88, 0, -10), LowerArm_L=(-10, 0, 0), Chest=(0, 30, 0))
    cross = guard(0.02).set(UpperArm_R=(-88, 0, 10), LowerArm_R=(-10, 0, 0), Chest=(0, -20, 0))
    return Clip("fight", length, True,
                [(0, guard(0)), (0.3, jab), (0.6, guard(0)), (0.9, cross), (length, guard(0))],
                note="A boxing guard with a jab and a cross; loops (nothing in the match plays it).")


def throw_in():
    length = 1.6
    def overhead(arm, bend, arch, adduct=10.0):
        p = Pose(hips=(0.0, -0.03, 0.0), rotations={"Spine": (-arch, 0, 0), "Chest": (-arch * 0.6, 0, 0)})
        p.leg("L", (-0.12, 0.10, 0.16))
        p.leg("R", (0.12, 0.10, -0.16), foot_pitch=20)
        # The right hand, which carries the ball, comes in to the middle behind the head; the
        # left one holds the ball's other side.
        p.set(UpperArm_L=(arm, 0, adduct), UpperArm_R=(arm, 0, -adduct - 15), LowerArm_L=(bend, 0, 0),
              LowerArm_R=(bend, 0, -25))
        return p
    held = overhead(-195.0, -55.0, 8.0)
    cocked = overhead(-210.0, -80.0, 20.0)
    release = overhead(-150.0, -15.0, -12.0)
    follow = overhead(-85.0, -10.0, -20.0, adduct=4.0)
    return Clip("saque_banda", length, False,
                [(0, held), (0.1, held), (0.45, cocked), (0.8, release), (1.1, follow), (length, stand())],
                contact=0.5, note="The ball held in both hands behind the head (the game holds the clip at 0.1 s while the thrower aims), a deeper arch, and the release over the head at 0.5.")


def corner_kick():
    length = 1.6
    t_hit = 0.5 * length
    step = Pose(hips=(0.0, -0.03, 0.18), rotations={"Spine": (10, 0, 0)})
    step.leg("L", (-0.12, 0.22, 0.38), foot_pitch=10)
    step.leg("R", (0.10, 0.10, 0.02))
    _arms(step, -30, 30, bend=-60)
    wind = Pose(hips=(0.0, -0.06, 0.36), rotations={"Hips": (0, -15, 0), "Spine": (-6, 0, 0), "Chest": (0, 12, 0)})
    wind.leg("L", (-0.20, 0.10, 0.74))
    wind.leg("R", (0.14, 0.50, 0.02), foot_pitch=50)
    wind.set(UpperArm_L=(-25, 0, -70), UpperArm_R=(30, 0, 50), LowerArm_L=(-20, 0, 0), LowerArm_R=(-30, 0, 0))
    hit = Pose(hips=(0.0, -0.07, 0.46), rotations={"Hips": (0, -4, 0), "Spine": (12, 0, 0), "Chest": (0, -10, 0)})
    hit.leg("L", (-0.20, 0.10, 0.74))
    hit.leg("R", (0.04, 0.16, 0.675), foot_pitch=35)
    hit.set(UpperArm_L=(-40, 0, -60), UpperArm_R=(20, 0, 45), LowerArm_L=(-20, 0, 0), LowerArm_R=(-30, 0, 0))
    follow = Pose(hips=(0.0, -0.01, 0.52), rotations={"Spine": (-4, 0, 0), "Chest": (0, -15, 0)})
    follow.leg("L", (-0.16, 0.12, 0.72), foot_pitch=15)
    follow.leg("R", (0.02, 0.66, 1.0), foot_pitch=30)
    follow.set(UpperArm_L=(-20, 0, -55), UpperArm_R=(-25, 0, 40), LowerArm_L=(-30, 0, 0), LowerArm_R=(-30, 0, 0))
    settle = stand(spread=0.14)
    settle.hips = (0.0, -0.04, 0.30)
    settle.leg("L", (-0.14, 0.10, 0.45))
    settle.leg("R", (0.12, 0.10, 0.20))
    return Clip("saque_esquina", length, False,
                [(0, stand()), (0.28, step), (0.55, wind), (t_hit, hit), (1.08, follow), (1.35, settle), (length, stand())],
                contact=0.5, note="Two steps onto a ball about a metre ahead, a wind-up and a lofted strike at 0.5, then he settles back onto his spot.")


def backwards():
    length = 1.0
    def step(lift, plant_z, lift_z, t_lean=6.0):
        p = Pose(hips=(0.0, -0.03, 0.0), rotations={"Spine": (t_lean, 0, 0)})
        p.leg(lift[0], (lift[1], 0.22, lift_z), foot_pitch=20)
        p.leg("R" if lift[0] == "L" else "L", (-lift[1], 0.10, plant_z))
        _arms(p, -12, 12, bend=-35)
        return p
    a = step(("R", 0.10), 0.12, -0.06)
    mid = stand()
    mid.leg("L", (-0.10, 0.10, 0.18))
    mid.leg("R", (0.10, 0.10, -0.18))
    b = step(("L", -0.10), 0.02, -0.02)
    return Clip("backwards", length, False,
                [(0, stand()), (0.25, a), (0.5, mid), (0.75, b), (length, stand())],
                note="Two small steps backwards in place (the game moves him back at one unit a second) before a kick.")


def keeper_ready(bounce=0.0, shift=0.0):
    p = Pose(hips=(shift, -0.13 - bounce, 0.0), rotations={"Spine": (22, 0, 0), "Head": (-15, 0, 0)})
    p.leg("L", (-0.19, 0.10, 0.02), spread=6)
    p.leg("R", (0.19, 0.10, 0.02), spread=6)
    p.set(UpperArm_L=(-40, 0, -28), UpperArm_R=(-40, 0, 28), LowerArm_L=(-45, 0, 0), LowerArm_R=(-45, 0, 0))
    return p


def keeper_rest():
    return Clip("goalkeeper_rest", 1.6, True,
                [(0, keeper_ready()), (0.4, keeper_ready(0.025, -0.02)), (0.8, keeper_ready()), (1.2, keeper_ready(0.025, 0.02)), (1.6, keeper_ready())],
                note="The ready stance, knees bent and hands out, bouncing and shifting his weight; loops.")


def _scoop(low):
    p = Pose(hips=(0.0, -0.40 if low else -0.30, -0.05), rotations={"Spine": (55 if low else 45, 0, 0), "Chest": (15, 0, 0), "Head": (-25, 0, 0)})
    p.leg("L", (-0.16, 0.10, 0.10), spread=5)
    p.leg("R", (0.16, 0.10, -0.12), foot_pitch=25)
    p.set(UpperArm_L=(-40, 0, 12), UpperArm_R=(-40, 0, -12), LowerArm_L=(-25, 0, 0), LowerArm_R=(-25, 0, 0))
    return p


def _hug(crouch):
    p = Pose(hips=(0.0, -0.30 * crouch - 0.01, 0.0), rotations={"Spine": (40 * crouch + 5, 0, 0), "Head": (-10 * crouch, 0, 0)})
    p.leg("L", (-0.13, 0.10, 0.04))
    p.leg("R", (0.13, 0.10, -0.04))
    p.set(UpperArm_L=(-35, 0, 20), UpperArm_R=(-35, 0, -35), LowerArm_L=(-80, 0, 0), LowerArm_R=(-80, 0, -30))
    return p


def keeper_pick_up():
    return Clip("goalkeeper_get_ball_front", 1.0, False,
                [(0, _scoop(True)), (0.45, _scoop(False)), (1.0, _hug(1.0))],
                note="Bent low with both hands behind the ball, then gathers it into his chest, still crouched.")


def keeper_catch():
    return Clip("goalkeeper_catch_ball", 0.8, False, [(0, _hug(1.0)), (0.8, _hug(0.0))],
                note="Stands up from the crouch hugging the ball; the pose at the end holds it while he waits to throw.")


def keeper_throw():
    length = 1.6
    held = _hug(0.0)
    wind = Pose(hips=(0.0, -0.05, 0.0), rotations={"Hips": (0, 20, 0), "Chest": (0, 25, 0), "Spine": (-10, 0, 0)})
    wind.leg("L", (-0.15, 0.10, 0.30))
    wind.leg("R", (0.14, 0.10, -0.12))
    wind.set(UpperArm_L=(-70, 0, -10), UpperArm_R=(60, 0, 25), LowerArm_L=(-20, 0, 0), LowerArm_R=(-40, 0, 0))
    up = wind.copy().set(UpperArm_R=(150, 0, 20), LowerArm_R=(-30, 0, 0))
    release = Pose(hips=(0.0, -0.06, 0.05), rotations={"Hips": (0, -10, 0), "Chest": (0, -20, 0), "Spine": (16, 0, 0)})
    release.leg("L", (-0.15, 0.10, 0.30))
    release.leg("R", (0.14, 0.14, -0.14), foot_pitch=30)
    release.set(UpperArm_L=(-20, 0, -35), UpperArm_R=(210, 0, 15), LowerArm_L=(-20, 0, 0), LowerArm_R=(-10, 0, 0))
    follow = release.copy().set(UpperArm_R=(300, 0, 10), Spine=(22, 0, 0))
    return Clip("goalkeeper_throw_out", length, False,
                [(0, held), (0.45, wind), (0.8, up), (0.65 * length, release), (1.3, follow), (length, stand())],
                contact=0.65, note="An overarm throw: the ball drawn back in the right hand, swung over the top and let go high in front at 0.65.")


def keeper_dive(high, side):
    """A dive to the keeper's left; the right one is its mirror image."""
    length = 1.5 if high else 1.3
    load = keeper_ready(0.08, -0.04)
    load.rotations["Hips"] = (0, 0, 8)
    arms_up = dict(UpperArm_L=(0, 0, -165), UpperArm_R=(0, 0, 160), LowerArm_L=(0, 0, 0), LowerArm_R=(0, 0, 0))
    if high:
        launch = Pose(hips=(-0.15, 0.18, 0.0), rotations={"Hips": (0, 0, 55), "Spine": (0, 0, 10)}).set(**arms_up)
        launch.leg("R", (0.12, -0.78, 0.0), frame="hips")
        launch.leg("L", (-0.10, -0.50, 0.10), frame="hips", foot_pitch=20)
        flight = Pose(hips=(-0.35, 0.24, 0.0), rotations={"Hips": (0, 0, 88), "Spine": (0, 0, 4)}).set(**arms_up)
        flight.leg("R", (0.14, -0.79, 0.0), frame="hips")
        flight.leg("L", (-0.06, -0.70, 0.06), frame="hips")
        times = (0.15, 0.42, 0.70, 1.0, 1.2)
    else:
        launch = Pose(hips=(-0.20, -0.30, 0.0), rotations={"Hips": (0, 0, 55), "Spine": (0, 0, 8)}).set(**arms_up)
        launch.leg("R", (0.12, -0.76, 0.0), frame="hips")
        launch.leg("L", (-0.10, -0.45, 0.12), frame="hips", foot_pitch=20)
        flight = Pose(hips=(-0.35, -0.52, 0.0), rotations={"Hips": (0, 0, 84)}).set(**arms_up)
        flight.leg("R", (0.12, -0.78, 0.0), frame="hips")
        flight.leg("L", (-0.08, -0.60, 0.10), frame="hips")
        times = (0.12, 0.32, 0.52, 0.82, 1.0)
    # On his left side the left shoulder is lowest, about a shoulder's width below the spine.
    ground = Pose(hips=(-0.45, -0.60, 0.0), rotations={"Hips": (0, 0, 90)})
    ground.set(UpperArm_L=(0, 0, -178), UpperArm_R=(0, 0, 165), LowerArm_L=(0, 0, 0), LowerArm_R=(0, 0, 0))
    ground.leg("R", (0.12, -0.75, 0.05), frame="hips")
    ground.leg("L", (-0.10, -0.60, 0.15), frame="hips")
    lying = ground.copy().set(UpperArm_R=(-20, 0, 120), LowerArm_R=(-30, 0, 0), Spine=(0, 0, -5))
    keys = [(0, keeper_ready()), (times[0], load), (times[1], launch), (times[2], flight), (times[3], ground),
            (times[4], lying), (length, keeper_ready())]
    name = "goalkeeper_clear_%s_%s" % (side, "up" if high else "down")
    if side == "right":
        keys = [(t, p.mirrored()) for t, p in keys]
    what = "high, at full stretch with both hands above the head" if high else "low along the ground"
    return Clip(name, length, False, keys,
                note=f"A dive to his {side}, {what}; the sideways travel is the game's (first 0.45 of the clip), he lands on his side and gets back up.")


def field_player_clips():
    return [
        rest(),
        start_clip("starting", False, "The first push-off from standing into the run; once, then the game loops \"running\"."),
        start_clip("starting_ball", True, "The same push-off with the head down over the ball; once, then \"running_ball\"."),
        run_cycle("running", 0.7, 1.0, 12.0, False, "Full-stride run, arms pumping; loops."),
        run_cycle("running_ball", 0.7, 0.75, 9.0, True, "A shorter-stride run with the head over the ball; loops."),
        pass_kick(),
        shoot_kick(),
        turn(),
        tackle(),
        jump_backwards(),
        fight(),
        throw_in(),
        corner_kick(),
        backwards(),
    ]


def goalkeeper_clips(shared):
    """The goalkeeper's own clips, plus the shared ones he also plays (by name from `shared`)."""
    by_name = {c.name: c for c in shared}
    return [
        keeper_rest(),
        by_name["running"],
        keeper_pick_up(),
        keeper_catch(),
        keeper_throw(),
        keeper_dive(True, "left"),
        keeper_dive(True, "right"),
        keeper_dive(False, "left"),
        keeper_dive(False, "right"),
        by_name["rest"],
        by_name["backwards"],
        by_name["saque_esquina"],
    ]
