#!/usr/bin/env python3
"""Small glTF binary models for the end-to-end tests: `probe` (a two-colour crate with a
textured lid) and `walker` (a figure with the joints a FigureRenderer poses).

    glb_fixture.py OUT_DIR        writes OUT_DIR/probe.glb and OUT_DIR/walker.glb
"""
import json
import struct
import sys
import zlib
from pathlib import Path


def png(width, height, rgba_rows):
    raw = b"".join(b"\0" + bytes(row) for row in rgba_rows)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def cube(cx, cy, cz, sx, sy, sz):
    """Positions, normals, indices of a box (counter-clockwise from outside, as glTF wants)."""
    pos, nor, idx = [], [], []
    faces = [((1, 0, 0), (0, 1, 0), (0, 0, 1)), ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
             ((0, 1, 0), (0, 0, 1), (1, 0, 0)), ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
             ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (0, 1, 0), (1, 0, 0))]
    for n, u, v in faces:
        base = len(pos)
        for a, b in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            p = [n[k] + a * u[k] + b * v[k] for k in range(3)]
            pos.append((cx + p[0] * sx / 2, cy + p[1] * sy / 2, cz + p[2] * sz / 2))
            nor.append(n)
        idx += [base, base + 1, base + 2, base, base + 2, base + 3]
    return pos, nor, idx


class Glb:
    def __init__(self):
        self.bin = bytearray()
        self.j = {"asset": {"version": "2.0", "generator": "poolpark e2e"}, "accessors": [], "bufferViews": [],
                  "meshes": [], "nodes": [], "materials": []}

    def view(self, data):
        while len(self.bin) % 4:
            self.bin.append(0)
        self.j["bufferViews"].append({"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)})
        self.bin += data
        return len(self.j["bufferViews"]) - 1

    def accessor(self, values, kind, comps):
        if kind == "I":
            data = struct.pack("<%dI" % len(values), *values)
            acc = {"componentType": 5125, "count": len(values), "type": "SCALAR"}
        else:
            flat = [x for v in values for x in v]
            data = struct.pack("<%df" % len(flat), *flat)
            acc = {"componentType": 5126, "count": len(values), "type": {2: "VEC2", 3: "VEC3", 4: "VEC4"}[comps]}
            if comps == 3:
                acc["min"] = [min(v[k] for v in values) for k in range(3)]
                acc["max"] = [max(v[k] for v in values) for k in range(3)]
        acc["bufferView"] = self.view(data)
        self.j["accessors"].append(acc)
        return len(self.j["accessors"]) - 1

    def material(self, name, rgba, texture=None):
        m = {"name": name, "pbrMetallicRoughness": {"baseColorFactor": list(rgba)}}
        if texture is not None:
            m["pbrMetallicRoughness"]["baseColorTexture"] = {"index": texture}
        self.j["materials"].append(m)
        return len(self.j["materials"]) - 1

    def texture(self, png_bytes):
        self.j.setdefault("images", []).append({"bufferView": self.view(png_bytes), "mimeType": "image/png"})
        self.j.setdefault("textures", []).append({"source": len(self.j["images"]) - 1})
        return len(self.j["textures"]) - 1

    def mesh(self, parts):
        prims = []
        for (pos, nor, idx), material, uv in parts:
            attrs = {"POSITION": self.accessor(pos, "f", 3), "NORMAL": self.accessor(nor, "f", 3)}
            if uv:
                attrs["TEXCOORD_0"] = self.accessor([(p[0] * 2, p[2] * 2) for p in pos], "f", 2)
            prims.append({"attributes": attrs, "indices": self.accessor(idx, "I", 1), "material": material})
        self.j["meshes"].append({"primitives": prims})
        return len(self.j["meshes"]) - 1

    def node(self, name, mesh=None, t=(0, 0, 0), children=()):
        n = {"name": name, "translation": list(t)}
        if mesh is not None:
            n["mesh"] = mesh
        if children:
            n["children"] = list(children)
        self.j["nodes"].append(n)
        return len(self.j["nodes"]) - 1

    def write(self, path, roots):
        self.j["scene"] = 0
        self.j["scenes"] = [{"nodes": roots}]
        while len(self.bin) % 4:
            self.bin.append(0)
        self.j["buffers"] = [{"byteLength": len(self.bin)}]
        text = json.dumps(self.j).encode()
        text += b" " * (-len(text) % 4)
        out = struct.pack("<4sII", b"glTF", 2, 12 + 8 + len(text) + 8 + len(self.bin))
        out += struct.pack("<II", len(text), 0x4E4F534A) + text + struct.pack("<II", len(self.bin), 0x004E4942) + self.bin
        Path(path).write_bytes(out)


def probe(path):
    g = Glb()
    checks = [[(255, 200, 40, 255) if (x // 4 + y // 4) % 2 else (230, 60, 40, 255) for x in range(16)
               for _ in range(1)] for y in range(16)]
    rows = [[c for px in row for c in px] for row in checks]
    lid = g.material("lid", (1, 1, 1, 1), g.texture(png(16, 16, rows)))
    body = g.material("body", (0.05, 0.35, 0.9, 1))
    crate = g.mesh([(cube(0, 0.5, 0, 1, 1, 1), body, False), (cube(0, 1.05, 0, 1.1, 0.1, 1.1), lid, True)])
    g.write(path, [g.node("Crate", crate)])


def walker(path):
    g = Glb()
    skin = g.material("skin", (0.8, 0.55, 0.4, 1))
    top = g.material("cloth_top", (0.9, 0.1, 0.1, 1))
    bottom = g.material("cloth_bottom", (0.05, 0.05, 0.3, 1))
    limb = g.mesh([(cube(0, -0.3, 0, 0.12, 0.6, 0.12), skin, False)])
    leg = g.mesh([(cube(0, -0.42, 0, 0.16, 0.84, 0.16), bottom, False)])
    torso = g.mesh([(cube(0, 0.28, 0, 0.44, 0.56, 0.26), top, False)])
    head = g.mesh([(cube(0, 0.16, 0, 0.3, 0.32, 0.3), skin, False)])
    hips = g.mesh([(cube(0, 0, 0, 0.36, 0.16, 0.24), bottom, False)])
    n_head = g.node("Head", head, (0, 0.58, 0))
    n_arm_l = g.node("ArmL", limb, (0.28, 0.52, 0))
    n_arm_r = g.node("ArmR", limb, (-0.28, 0.52, 0))
    n_torso = g.node("Torso", torso, (0, 0.06, 0), [n_head, n_arm_l, n_arm_r])
    n_leg_l = g.node("LegL", leg, (0.1, -0.02, 0))
    n_leg_r = g.node("LegR", leg, (-0.1, -0.02, 0))
    g.write(path, [g.node("Hips", hips, (0, 0.86, 0), [n_torso, n_leg_l, n_leg_r])])


if __name__ == "__main__":
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    probe(out / "probe.glb")
    walker(out / "walker.glb")
