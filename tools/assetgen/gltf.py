"""A glTF 2.0 writer with a side .bin buffer, and a reader for checking what was written.

Accessors get their min/max (required for positions and animation times), buffer views are
4-byte aligned, and index and vertex data get their buffer-view targets.
"""

import json
import os
import struct

FLOAT = 5126
UNSIGNED_SHORT = 5123
UNSIGNED_INT = 5125
UNSIGNED_BYTE = 5121
ARRAY_BUFFER = 34962
ELEMENT_ARRAY_BUFFER = 34963

_COMPONENTS = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}
_FORMATS = {FLOAT: "f", UNSIGNED_SHORT: "H", UNSIGNED_INT: "I", UNSIGNED_BYTE: "B"}
_SIZES = {FLOAT: 4, UNSIGNED_SHORT: 2, UNSIGNED_INT: 4, UNSIGNED_BYTE: 1}


class Document:
    def __init__(self, generator):
        self.json = {
            "asset": {"version": "2.0", "generator": generator},
            "scene": 0,
            "scenes": [{"nodes": []}],
            "nodes": [],
            "meshes": [],
            "materials": [],
            "accessors": [],
            "bufferViews": [],
            "buffers": [],
        }
        self.blob = bytearray()

    def _view(self, data, target=None):
        while len(self.blob) % 4:
            self.blob.append(0)
        view = {"buffer": 0, "byteOffset": len(self.blob), "byteLength": len(data)}
        if target is not None:
            view["target"] = target
        self.blob += data
        self.json["bufferViews"].append(view)
        return len(self.json["bufferViews"]) - 1

    def accessor(self, values, kind, component=FLOAT, target=None, bounds=False, normalized=False):
        """values: a list of tuples (or numbers for SCALAR). Returns the accessor index."""
        n = _COMPONENTS[kind]
        flat = []
        for v in values:
            if n == 1 and not isinstance(v, (tuple, list)):
                flat.append(v)
            else:
                if len(v) != n:
                    raise ValueError(f"gltf: {kind} accessor given a value of {len(v)} components")
                flat.extend(v)
        fmt = "<" + _FORMATS[component] * len(flat)
        data = struct.pack(fmt, *flat)
        acc = {
            "bufferView": self._view(data, target),
            "componentType": component,
            "count": len(values),
            "type": kind,
        }
        if normalized:
            acc["normalized"] = True
        if bounds and values:
            cols = [flat[i::n] for i in range(n)]
            acc["min"] = [min(c) for c in cols]
            acc["max"] = [max(c) for c in cols]
        self.json["accessors"].append(acc)
        return len(self.json["accessors"]) - 1

    def material(self, name, colour=(1, 1, 1, 1), texture_uri=None, double_sided=False, blend=False,
                 metallic=0.0, roughness=0.9):
        mat = {
            "name": name,
            "pbrMetallicRoughness": {"baseColorFactor": list(colour), "metallicFactor": metallic,
                                     "roughnessFactor": roughness},
        }
        if texture_uri is not None:
            self.json.setdefault("images", []).append({"uri": texture_uri})
            self.json.setdefault("samplers", [{"magFilter": 9729, "minFilter": 9987, "wrapS": 10497, "wrapT": 10497}])
            self.json.setdefault("textures", []).append({"source": len(self.json["images"]) - 1, "sampler": 0})
            mat["pbrMetallicRoughness"]["baseColorTexture"] = {"index": len(self.json["textures"]) - 1}
        if double_sided:
            mat["doubleSided"] = True
        if blend:
            mat["alphaMode"] = "BLEND"
        self.json["materials"].append(mat)
        return len(self.json["materials"]) - 1

    def mesh(self, name, primitives):
        """primitives: list of dicts with positions, normals, uvs, indices, material and optional
        joints (4-tuples of joint indices) and weights (4-tuples)."""
        prims = []
        for p in primitives:
            if not p["indices"]:
                continue
            attrs = {
                "POSITION": self.accessor(p["positions"], "VEC3", target=ARRAY_BUFFER, bounds=True),
                "NORMAL": self.accessor(p["normals"], "VEC3", target=ARRAY_BUFFER),
            }
            if p.get("uvs"):
                attrs["TEXCOORD_0"] = self.accessor(p["uvs"], "VEC2", target=ARRAY_BUFFER)
            if p.get("joints"):
                attrs["JOINTS_0"] = self.accessor(p["joints"], "VEC4", UNSIGNED_BYTE, target=ARRAY_BUFFER)
                attrs["WEIGHTS_0"] = self.accessor(p["weights"], "VEC4", target=ARRAY_BUFFER)
            big = len(p["positions"]) > 65535
            indices = self.accessor(p["indices"], "SCALAR", UNSIGNED_INT if big else UNSIGNED_SHORT,
                                    target=ELEMENT_ARRAY_BUFFER, bounds=True)
            prim = {"attributes": attrs, "indices": indices, "mode": 4}
            if p.get("material") is not None:
                prim["material"] = p["material"]
            prims.append(prim)
        self.json["meshes"].append({"name": name, "primitives": prims})
        return len(self.json["meshes"]) - 1

    def node(self, name, **fields):
        node = {"name": name}
        node.update({k: v for k, v in fields.items() if v is not None})
        self.json["nodes"].append(node)
        return len(self.json["nodes"]) - 1

    def save(self, path):
        base = os.path.splitext(os.path.basename(path))[0]
        bin_name = base + ".bin"
        while len(self.blob) % 4:
            self.blob.append(0)
        self.json["buffers"] = [{"uri": bin_name, "byteLength": len(self.blob)}]
        for key in ("materials", "meshes", "nodes", "accessors"):
            if not self.json.get(key):
                self.json.pop(key, None)
        with open(os.path.join(os.path.dirname(path), bin_name), "wb") as f:
            f.write(self.blob)
        with open(path, "w") as f:
            json.dump(self.json, f, indent=1, separators=(",", ": "))
            f.write("\n")


class Reader:
    """Reads back a .gltf with side buffers; `values(i)` gives accessor i as a list of tuples."""

    def __init__(self, path):
        self.path = path
        with open(path) as f:
            self.json = json.load(f)
        self.buffers = []
        for n, b in enumerate(self.json.get("buffers", [])):
            uri = b.get("uri")
            if uri is None:
                raise ValueError(f"{path}: buffers[{n}].uri: missing")
            with open(os.path.join(os.path.dirname(path), uri), "rb") as f:
                data = f.read()
            if len(data) < b["byteLength"]:
                raise ValueError(f"{path}: buffers[{n}].byteLength: {b['byteLength']} but {uri} holds {len(data)}")
            self.buffers.append(data)

    def values(self, index):
        acc = self.json["accessors"][index]
        view = self.json["bufferViews"][acc["bufferView"]]
        n = _COMPONENTS[acc["type"]]
        comp = acc["componentType"]
        start = view.get("byteOffset", 0) + acc.get("byteOffset", 0)
        stride = view.get("byteStride", n * _SIZES[comp])
        count = acc["count"]
        end = start + stride * (count - 1) + n * _SIZES[comp] if count else start
        if end > view.get("byteOffset", 0) + view["byteLength"]:
            raise ValueError(f"{self.path}: accessors[{index}]: reads past its buffer view")
        data = self.buffers[view["buffer"]]
        out = []
        for i in range(count):
            v = struct.unpack_from("<" + _FORMATS[comp] * n, data, start + i * stride)
            out.append(v if n > 1 else v[0])
        return out

    def animation(self, name):
        for anim in self.json.get("animations", []):
            if anim.get("name") == name:
                return anim
        raise KeyError(f"{self.path}: no animation named {name!r}")
