"""The footballer model: boxes per body part skinned rigidly to the rig, and the glTF file
with its skin and one animation per clip."""

from . import footballer_rig as rig
from . import gltf
from . import rotation as rot
from .kit_layout import uv_rect
from .mesh_builder import MeshBuilder


def _faces(front, back=None, side=None, top=None, bottom=None, v=(0.0, 1.0)):
    """Texture rectangles for a box: regions for front, back and both sides, all cut to the
    same rows v of their regions."""
    back = back or front
    side = side or front
    out = {
        "front": uv_rect(front, *v),
        "back": uv_rect(back, *v),
        "left": uv_rect(side, *v),
        "right": uv_rect(side, *v),
    }
    if top:
        out["top"] = uv_rect(top)
    if bottom:
        out["bottom"] = uv_rect(bottom)
    return out


def _limb_parts(side):
    """Arm and leg boxes of one side: (joint, bottom, top, faces)."""
    s = -1.0 if side == "L" else 1.0
    sh = rig.BIND["UpperArm_" + side]
    el = rig.BIND["LowerArm_" + side]
    wr = rig.BIND["Hand_" + side]
    hip = rig.BIND["UpperLeg_" + side]
    kn = rig.BIND["LowerLeg_" + side]
    an = rig.BIND["Foot_" + side]
    return [
        ("UpperArm_" + side, ((el[0], el[1] + 0.02, 0.0), 0.050, 0.050), ((sh[0] - s * 0.01, sh[1] + 0.05, 0.0), 0.060, 0.062),
         _faces("sleeve", top="sleeve", bottom="sleeve")),
        ("LowerArm_" + side, ((wr[0], wr[1] + 0.01, 0.0), 0.038, 0.040), ((el[0], el[1] + 0.02, 0.0), 0.046, 0.048),
         _faces("skin", top="skin", bottom="skin")),
        ("Hand_" + side, ((wr[0] + s * 0.005, wr[1] - 0.11, 0.01), 0.028, 0.045), ((wr[0], wr[1] + 0.01, 0.0), 0.034, 0.045),
         _faces("hands", top="hands", bottom="hands")),
        ("UpperLeg_" + side, ((hip[0], 0.70, 0.0), 0.082, 0.086), ((hip[0], hip[1] + 0.06, 0.0), 0.090, 0.095),
         _faces("shorts", bottom="shorts")),
        ("UpperLeg_" + side, ((kn[0], kn[1] - 0.01, 0.0), 0.062, 0.066), ((hip[0], 0.72, 0.0), 0.075, 0.080),
         _faces("skin", bottom="skin")),
        ("LowerLeg_" + side, ((an[0], an[1] + 0.01, 0.0), 0.045, 0.048), ((kn[0], kn[1] + 0.02, 0.005), 0.060, 0.064),
         _faces("socks", top="socks", bottom="socks")),
        ("Foot_" + side, ((an[0], 0.0, 0.065), 0.048, 0.125), ((an[0], an[1] + 0.015, 0.04), 0.045, 0.09),
         _faces("boots", top="boots", bottom="boots")),
    ]


def body_parts():
    """Every box of the body: (joint, bottom, top, faces), bottom/top = (centre, half x, half z)."""
    parts = [
        ("Hips", ((0.0, 0.80, 0.0), 0.165, 0.100), ((0.0, 1.02, 0.0), 0.170, 0.105),
         _faces("shorts", top="shorts", bottom="shorts")),
        ("Spine", ((0.0, 0.98, 0.0), 0.168, 0.104), ((0.0, 1.25, 0.005), 0.190, 0.112),
         _faces("shirt_front", "shirt_back", "shirt_side", v=(0.55, 1.0))),
        ("Chest", ((0.0, 1.23, 0.005), 0.190, 0.112), ((0.0, 1.49, 0.0), 0.225, 0.118),
         _faces("shirt_front", "shirt_back", "shirt_side", top="shirt_cap", v=(0.0, 0.55))),
        ("Neck", ((0.0, 1.44, 0.0), 0.052, 0.052), ((0.0, 1.60, 0.0), 0.050, 0.050),
         _faces("skin")),
        ("Neck", ((0.0, 1.48, 0.0), 0.075, 0.075), ((0.0, 1.515, 0.0), 0.070, 0.070),
         _faces("collar", top="collar")),
        ("Head", ((0.0, 1.56, 0.01), 0.100, 0.110), ((0.0, 1.83, 0.0), 0.110, 0.120),
         _faces("face", "hair", "head_side", top="hair", bottom="skin")),
        ("Head", ((0.0, 1.66, 0.11), 0.018, 0.030), ((0.0, 1.71, 0.11), 0.016, 0.030),
         _faces("skin", top="skin", bottom="skin")),
    ]
    return parts + _limb_parts("L") + _limb_parts("R")


def build_mesh():
    mb = MeshBuilder()
    for joint, bottom, top, faces in body_parts():
        mb.box(bottom, top, faces, joint=rig.INDEX[joint])
    return mb


def write(path, clips, generator="tools/make_footballer.py"):
    """clips: list of Clip (see footballer_clips); one glTF animation per clip."""
    doc = gltf.Document(generator)
    material = doc.material("kit", colour=(1, 1, 1, 1))
    mb = build_mesh()
    mesh = doc.mesh("Body", [mb.primitive(material)])

    joint_nodes = {}
    for name in rig.NAMES:
        joint_nodes[name] = doc.node(name, translation=list(rig.bind_local_translation(name)),
                                     rotation=list(rig.bind_local_rotation(name)))
    for name in rig.NAMES:
        kids = [joint_nodes[n] for n in rig.NAMES if rig.PARENT[n] == name]
        if kids:
            doc.json["nodes"][joint_nodes[name]]["children"] = kids
    ibms = [rot.column_major(rot.rigid_inverse(rig.bind_world_matrix(n))) for n in rig.NAMES]
    ibm_acc = doc.accessor([tuple(m) for m in ibms], "MAT4")
    doc.json["skins"] = [{"name": "Footballer", "joints": [joint_nodes[n] for n in rig.NAMES],
                          "skeleton": joint_nodes["Hips"], "inverseBindMatrices": ibm_acc}]
    body = doc.node("Body", mesh=mesh, skin=0)
    root = doc.node("Footballer", children=[body, joint_nodes["Hips"]])
    doc.json["scenes"][0]["nodes"] = [root]

    animations = []
    for clip in clips:
        times, poses = clip.sample()
        t_acc = doc.accessor(times, "SCALAR", bounds=True)
        samplers = []
        channels = []
        hips_t = [p.local_translation("Hips") for p in poses]
        samplers.append({"input": t_acc, "output": doc.accessor(hips_t, "VEC3"), "interpolation": "LINEAR"})
        channels.append({"sampler": 0, "target": {"node": joint_nodes["Hips"], "path": "translation"}})
        for name in rig.NAMES:
            qs = []
            for p in poses:
                q = p.local_rotation(name)
                if qs and rot.dot(qs[-1], q) < 0.0:
                    q = tuple(-c for c in q)
                qs.append(q)
            samplers.append({"input": t_acc, "output": doc.accessor(qs, "VEC4"), "interpolation": "LINEAR"})
            channels.append({"sampler": len(samplers) - 1, "target": {"node": joint_nodes[name], "path": "rotation"}})
        animations.append({"name": clip.name, "samplers": samplers, "channels": channels})
    doc.json["animations"] = animations
    doc.save(path)
