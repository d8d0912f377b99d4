"""Poses the footballer's mesh on the CPU, to check clips: where feet, hands and the lowest
point of the body are at a given time."""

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


def joint_position(pose, name):
    m = pose.world_matrices()[name]
    return (m[0][3], m[1][3], m[2][3])


def part_points(pose, builder, joint):
    """Posed vertices skinned to one joint."""
    mats = skin_matrices(pose)
    idx = rig.INDEX[joint]
    return [rot.mat_point(mats[joint], p) for p, j in zip(builder.positions, builder.joints) if j[0] == idx]
