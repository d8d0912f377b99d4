"""Checks a glTF file as the engine's loader will read it: every accessor inside its buffer,
bounds that match the data, indices and joints in range, skins, animation samplers."""

import math

from .gltf import Reader

_COMPONENTS = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}


def check(path):
    """Returns (reader, problems); each problem names the file and the field."""
    problems = []

    def bad(field, what):
        problems.append(f"{path}: {field}: {what}")

    try:
        doc = Reader(path)
    except (OSError, ValueError, KeyError) as e:
        return None, [f"{path}: {e}"]
    j = doc.json
    if j.get("asset", {}).get("version") != "2.0":
        bad("asset.version", "expected \"2.0\"")
    for i, view in enumerate(j.get("bufferViews", [])):
        end = view.get("byteOffset", 0) + view["byteLength"]
        if view["buffer"] >= len(doc.buffers) or end > len(doc.buffers[view["buffer"]]):
            bad(f"bufferViews[{i}]", "runs past its buffer")
        if view.get("byteOffset", 0) % 4:
            bad(f"bufferViews[{i}].byteOffset", "not 4-byte aligned")
    values = {}
    for i, acc in enumerate(j.get("accessors", [])):
        try:
            values[i] = doc.values(i)
        except (ValueError, IndexError) as e:
            bad(f"accessors[{i}]", str(e))
            continue
        if "min" in acc and values[i]:
            n = _COMPONENTS[acc["type"]]
            rows = [v if n > 1 else (v,) for v in values[i]]
            for k in range(n):
                lo = min(r[k] for r in rows)
                hi = max(r[k] for r in rows)
                if not (math.isclose(lo, acc["min"][k], abs_tol=1e-5) and math.isclose(hi, acc["max"][k], abs_tol=1e-5)):
                    bad(f"accessors[{i}].min/max", f"component {k} is {lo}..{hi}, stated {acc['min'][k]}..{acc['max'][k]}")
    for m, mesh in enumerate(j.get("meshes", [])):
        for p, prim in enumerate(mesh["primitives"]):
            field = f"meshes[{m}].primitives[{p}]"
            attrs = prim["attributes"]
            if "POSITION" not in attrs:
                bad(field, "no POSITION")
                continue
            pos = j["accessors"][attrs["POSITION"]]
            if "min" not in pos:
                bad(field + ".POSITION", "no min/max")
            count = pos["count"]
            for name, a in attrs.items():
                if j["accessors"][a]["count"] != count:
                    bad(f"{field}.{name}", f"{j['accessors'][a]['count']} values for {count} positions")
            idx = values.get(prim.get("indices"), [])
            if len(idx) % 3:
                bad(field + ".indices", "not a whole number of triangles")
            if idx and max(idx) >= count:
                bad(field + ".indices", f"index {max(idx)} past {count} vertices")
            if "WEIGHTS_0" in attrs:
                for v, w in enumerate(values.get(attrs["WEIGHTS_0"], [])):
                    if abs(sum(w) - 1.0) > 1e-3:
                        bad(field + ".WEIGHTS_0", f"vertex {v} weights sum to {sum(w)}")
                        break
    for s, skin in enumerate(j.get("skins", [])):
        ibm = values.get(skin.get("inverseBindMatrices"), [])
        if len(ibm) != len(skin["joints"]):
            bad(f"skins[{s}].inverseBindMatrices", f"{len(ibm)} matrices for {len(skin['joints'])} joints")
        for m, mesh in enumerate(j.get("meshes", [])):
            for p, prim in enumerate(mesh["primitives"]):
                jv = values.get(prim["attributes"].get("JOINTS_0"), [])
                if jv and max(max(v) for v in jv) >= len(skin["joints"]):
                    bad(f"meshes[{m}].primitives[{p}].JOINTS_0", "joint index past the skin's joints")
    for a, anim in enumerate(j.get("animations", [])):
        for c, ch in enumerate(anim["channels"]):
            sampler = anim["samplers"][ch["sampler"]]
            times = values.get(sampler["input"], [])
            out = values.get(sampler["output"], [])
            field = f"animations[{a}] ({anim.get('name')}).channels[{c}]"
            if any(t1 < t0 for t0, t1 in zip(times, times[1:])):
                bad(field, "key times go backwards")
            if len(out) != len(times):
                bad(field, f"{len(out)} values for {len(times)} key times")
            if "min" not in j["accessors"][sampler["input"]]:
                bad(field + ".input", "no min/max")
            if ch["target"]["path"] == "rotation":
                for q in out:
                    if abs(math.sqrt(sum(x * x for x in q)) - 1.0) > 1e-3:
                        bad(field, "rotation key not of unit length")
                        break
    return doc, problems


def animation_length(doc, name):
    """The last key time of the named animation (None if there is none)."""
    for anim in doc.json.get("animations", []):
        if anim.get("name") == name:
            return max(doc.json["accessors"][s["input"]]["max"][0] for s in anim["samplers"])
    return None
