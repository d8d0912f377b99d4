"""Poses the footballer's mesh on the CPU from a rig pose, to keep every pose above the
ground."""

from . import footballer_rig as rig
from . import rotation as rot


def skin_matrices(pose):
    world = pose.world_matrices()
    return {n: rot.mat_mul(world[n], rot.rigid_inverse(rig.bind_world_matrix(n))) for n in rig.NAMES}


def posed_points(pose, builder):
    """Every vertex of the builder's mesh in the pose (rigid weights: the first joint)."""
    mats = skin_matrices(pose)
    out = []
    for p, j in zip(builder.positions, builder.joints):
        out.append(rot.mat_point(mats[rig.NAMES[j[0]]], p))
    return out
