"""Samples a glTF animation and poses the nodes and the skinned mesh, as a player of the
file would: linear keys (rotations slerped), step keys, the last key held past the end."""

import bisect

from . import rotation as rot


class Posed:
    def __init__(self, doc):
        self.doc = doc
        j = doc.json
        self.nodes = j["nodes"]
        self.parent = {}
        for i, n in enumerate(self.nodes):
            for c in n.get("children", []):
                self.parent[c] = i
        self.names = {n.get("name"): i for i, n in enumerate(self.nodes)}

    def _sample(self, sampler, t):
        times = self.doc.values(sampler["input"])
        values = self.doc.values(sampler["output"])
        if t <= times[0]:
            return values[0]
        if t >= times[-1]:
            return values[-1]
        k = bisect.bisect_right(times, t) - 1
        if sampler.get("interpolation", "LINEAR") == "STEP":
            return values[k]
        u = (t - times[k]) / (times[k + 1] - times[k])
        a, b = values[k], values[k + 1]
        if len(a) == 4:
            return rot.slerp(a, b, u)
        return tuple(x + (y - x) * u for x, y in zip(a, b))

    def local(self, animation, t):
        """Per node (translation, rotation) at time t of the named animation."""
        out = {}
        for i, n in enumerate(self.nodes):
            out[i] = [tuple(n.get("translation", (0, 0, 0))), tuple(n.get("rotation", (0, 0, 0, 1)))]
        if animation is not None:
            anim = self.doc.animation(animation)
            for ch in anim["channels"]:
                path = ch["target"]["path"]
                if path in ("translation", "rotation"):
                    out[ch["target"]["node"]][0 if path == "translation" else 1] = self._sample(anim["samplers"][ch["sampler"]], t)
        return out

    def world(self, animation, t):
        local = self.local(animation, t)
        cache = {}

        def w(i):
            if i not in cache:
                m = rot.matrix(*local[i])
                cache[i] = m if i not in self.parent else rot.mat_mul(w(self.parent[i]), m)
            return cache[i]

        return {i: w(i) for i in local}

    def joint_position(self, animation, t, name):
        m = self.world(animation, t)[self.names[name]]
        return (m[0][3], m[1][3], m[2][3])

    def joint_rotation(self, animation, t, name):
        """The joint's world rotation as a quaternion (read back from its matrix)."""
        m = self.world(animation, t)[self.names[name]]
        return _quat_of(m)

    def skinned_vertices(self, animation, t, mesh=0, skin=0, joint=None):
        """Posed positions of the mesh's vertices (only those weighted to `joint` if given)."""
        j = self.doc.json
        sk = j["skins"][skin]
        world = self.world(animation, t)
        ibms = self.doc.values(sk["inverseBindMatrices"])
        mats = []
        for k, node in enumerate(sk["joints"]):
            ibm = [[ibms[k][c * 4 + r] for c in range(4)] for r in range(4)]
            mats.append(rot.mat_mul(world[node], ibm))
        out = []
        for prim in j["meshes"][mesh]["primitives"]:
            pos = self.doc.values(prim["attributes"]["POSITION"])
            joints = self.doc.values(prim["attributes"]["JOINTS_0"])
            weights = self.doc.values(prim["attributes"]["WEIGHTS_0"])
            want = None if joint is None else sk["joints"].index(self.names[joint])
            for p, js, ws in zip(pos, joints, weights):
                if want is not None and js[0] != want:
                    continue
                acc = [0.0, 0.0, 0.0]
                for jj, ww in zip(js, ws):
                    if ww:
                        q = rot.mat_point(mats[jj], p)
                        for c in range(3):
                            acc[c] += q[c] * ww
                out.append(tuple(acc))
        return out


def _quat_of(m):
    tr = m[0][0] + m[1][1] + m[2][2]
    if tr > 0:
        s = (tr + 1.0) ** 0.5 * 2
        return ((m[2][1] - m[1][2]) / s, (m[0][2] - m[2][0]) / s, (m[1][0] - m[0][1]) / s, 0.25 * s)
    if m[0][0] > m[1][1] and m[0][0] > m[2][2]:
        s = (1.0 + m[0][0] - m[1][1] - m[2][2]) ** 0.5 * 2
        return (0.25 * s, (m[0][1] + m[1][0]) / s, (m[0][2] + m[2][0]) / s, (m[2][1] - m[1][2]) / s)
    if m[1][1] > m[2][2]:
        s = (1.0 + m[1][1] - m[0][0] - m[2][2]) ** 0.5 * 2
        return ((m[0][1] + m[1][0]) / s, 0.25 * s, (m[1][2] + m[2][1]) / s, (m[0][2] - m[2][0]) / s)
    s = (1.0 + m[2][2] - m[0][0] - m[1][1]) ** 0.5 * 2
    return ((m[0][2] + m[2][0]) / s, (m[1][2] + m[2][1]) / s, 0.25 * s, (m[1][0] - m[0][1]) / s)
