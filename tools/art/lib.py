"""Building blocks for the models: primitives placed in game coordinates, named
materials from the palette, generated textures, and the glTF export.

Everything here speaks the game's frame: x right, y up, z forward (a model faces
+z), left-handed. glTF is right-handed (the engine's loader mirrors x) and Blender
is z up, so every point goes through G2B before it reaches a mesh: x mirrored,
then y and z swapped; the glTF exporter's +Y-up conversion undoes the swap.
"""
import math

import bmesh
import bpy
from mathutils import Matrix, Vector

from palette import PALETTE, rgba
import textures

# game (x, y, z) -> Blender (-x, -z, y); the exporter maps Blender (x, y, z) -> glTF (x, z, -y),
# which is (-x, y, z): the game's left-handed frame seen right-handed.
G2B = Matrix(((-1, 0, 0, 0), (0, 0, -1, 0), (0, 1, 0, 0), (0, 0, 0, 1)))
B2G = G2B.inverted()


def reset():
    bpy.ops.wm.read_factory_settings(use_empty=True)


# ---------------------------------------------------------------- materials

_materials = {}


def material(name, colour=None, texture=None, alpha=None):
    """A named glTF material: a palette colour (or '#rrggbb') as its base colour, or a
    generated texture (textures.py) as baseColorTexture."""
    key = name
    if key in _materials and _materials[key].name in bpy.data.materials:
        return _materials[key]
    m = bpy.data.materials.new(name)
    m.use_nodes = True
    bsdf = m.node_tree.nodes["Principled BSDF"]
    bsdf.inputs["Roughness"].default_value = 1.0
    bsdf.inputs["Metallic"].default_value = 0.0
    bsdf.inputs["Specular"].default_value = 0.0
    c = rgba(colour if colour is not None else "white")
    if alpha is not None:
        c = (c[0], c[1], c[2], alpha)
    bsdf.inputs["Base Color"].default_value = c
    if texture:
        img = textures.image(texture)
        node = m.node_tree.nodes.new("ShaderNodeTexImage")
        node.image = img
        node.interpolation = "Linear"
        m.node_tree.links.new(node.outputs["Color"], bsdf.inputs["Base Color"])
        m["textured"] = True
    m.diffuse_color = c
    _materials[key] = m
    return m


def forget_materials():
    _materials.clear()


# ---------------------------------------------------------------- transforms

def xf(loc=(0, 0, 0), rot=(), scale=(1, 1, 1)):
    """A game-frame placement: translate * rotations (a list of (axis, degrees), axis
    'x' | 'y' | 'z', applied right to left as written) * scale, as a Blender matrix."""
    m = Matrix.Translation(Vector(loc))
    for axis, deg in rot:
        m = m @ Matrix.Rotation(math.radians(deg), 4, axis.upper())
    m = m @ Matrix.Diagonal(Vector((scale[0], scale[1], scale[2], 1)))
    return m


# ---------------------------------------------------------------- parts
# A part is a bmesh in game coordinates plus its material; parts are joined into
# objects (nodes) at the end.


class Part:
    def __init__(self, bm, mat, smooth=False):
        self.bm, self.mat, self.smooth = bm, mat, smooth


def _finish(bm, m, mat, smooth=False):
    bmesh.ops.transform(bm, matrix=m, verts=bm.verts)
    return Part(bm, mat, smooth)


def box(size, loc=(0, 0, 0), mat=None, rot=(), bevel=0.0, segments=1):
    """A box of `size` (game x, y, z) centred at `loc`; `bevel` rounds its edges."""
    bm = bmesh.new()
    bmesh.ops.create_cube(bm, size=1.0)
    bmesh.ops.scale(bm, vec=Vector(size), verts=bm.verts)
    if bevel > 0:
        bmesh.ops.bevel(bm, geom=list(bm.edges) + list(bm.verts), offset=bevel, segments=segments,
                        affect="EDGES", profile=0.5)
    return _finish(bm, xf(loc, rot), mat)


def cyl(radius, height, loc=(0, 0, 0), mat=None, rot=(), sides=12, radius2=None, bevel=0.0, smooth=False):
    """A cylinder (or cone with radius2) along game y, centred at `loc`."""
    bm = bmesh.new()
    r2 = radius if radius2 is None else radius2
    bmesh.ops.create_cone(bm, cap_ends=True, cap_tris=False, segments=sides, radius1=radius, radius2=r2,
                          depth=height)
    # create_cone is along Blender z; in game terms that is z too before G2B, so turn it to y.
    bmesh.ops.rotate(bm, verts=bm.verts, cent=(0, 0, 0), matrix=Matrix.Rotation(math.radians(-90), 4, "X"))
    if bevel > 0:
        rims = [e for e in bm.edges if len(e.link_faces) == 2 and
                abs(e.link_faces[0].normal.dot(e.link_faces[1].normal)) < 0.5]
        bmesh.ops.bevel(bm, geom=rims, offset=bevel, segments=1, affect="EDGES")
    return _finish(bm, xf(loc, rot), mat, smooth)


def sphere(radius, loc=(0, 0, 0), mat=None, scale=(1, 1, 1), rot=(), subdiv=2, smooth=False, uv=None):
    bm = bmesh.new()
    if uv:
        bmesh.ops.create_uvsphere(bm, u_segments=uv[0], v_segments=uv[1], radius=radius)
    else:
        bmesh.ops.create_icosphere(bm, subdivisions=subdiv, radius=radius)
    bmesh.ops.scale(bm, vec=Vector(scale), verts=bm.verts)
    return _finish(bm, xf(loc, rot), mat, smooth)


def torus(major, minor, loc=(0, 0, 0), mat=None, rot=(), seg=16, ring=8, arc=360.0, smooth=False):
    """A torus lying in the game's xz plane (its hole along y); `arc` < 360 gives an open ring."""
    bm = bmesh.new()
    rings = []
    n = seg if arc >= 360 else seg + 1
    for i in range(n):
        a = math.radians(arc) * i / seg
        cx, cz = math.cos(a) * major, math.sin(a) * major
        ring_v = []
        for j in range(ring):
            b = 2 * math.pi * j / ring
            r = major + math.cos(b) * minor
            ring_v.append(bm.verts.new((math.cos(a) * r, math.sin(b) * minor, math.sin(a) * r)))
        rings.append(ring_v)
    del cx, cz
    for i in range(seg if arc >= 360 else seg):
        a, b = rings[i], rings[(i + 1) % len(rings)]
        for j in range(ring):
            bm.faces.new((a[j], a[(j + 1) % ring], b[(j + 1) % ring], b[j]))
    if arc < 360:
        bm.faces.new(list(reversed(rings[0])))
        bm.faces.new(rings[-1])
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    return _finish(bm, xf(loc, rot), mat, smooth)


def tube(points, radius, mat=None, sides=8, joints=True):
    """A hose or rail through game points: a cylinder per stretch and a ball at each bend."""
    parts = []
    for a, b in zip(points, points[1:]):
        a, b = Vector(a), Vector(b)
        d = b - a
        length = d.length
        mid = (a + b) / 2
        q = Vector((0, 1, 0)).rotation_difference(d.normalized())
        p = cyl(radius, length, (0, 0, 0), mat, sides=sides, smooth=True)
        bmesh.ops.transform(p.bm, matrix=Matrix.Translation(mid) @ q.to_matrix().to_4x4(), verts=p.bm.verts)
        parts.append(p)
    if joints:
        for pt in points[1:-1]:
            parts.append(sphere(radius, pt, mat, subdiv=1, smooth=True))
    return parts


def prism(profile, depth, loc=(0, 0, 0), mat=None, rot=()):
    """A polygon `profile` in the game's xy plane, extruded `depth` along z (centred)."""
    bm = bmesh.new()
    front = [bm.verts.new((x, y, -depth / 2)) for x, y in profile]
    back = [bm.verts.new((x, y, depth / 2)) for x, y in profile]
    n = len(profile)
    bm.faces.new(front)
    bm.faces.new(list(reversed(back)))
    for i in range(n):
        j = (i + 1) % n
        bm.faces.new((front[i], front[j], back[j], back[i]))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    return _finish(bm, xf(loc, rot), mat)


def plane(width, depth, loc=(0, 0, 0), mat=None, uv_metres=None, rot=()):
    """A flat quad facing +y; `uv_metres` makes its UVs repeat a texture every that many metres."""
    bm = bmesh.new()
    w, d = width / 2, depth / 2
    vs = [bm.verts.new(p) for p in ((-w, 0, -d), (-w, 0, d), (w, 0, d), (w, 0, -d))]
    bm.faces.new(vs)
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    for f in bm.faces:
        if f.normal.y < 0:
            f.normal_flip()
    part = _finish(bm, xf(loc, rot), mat)
    part.uv_metres = uv_metres
    return part


def wobble(part, amount, seed=1):
    """Pushes every vertex a little, for rocks, bushes and sacks."""
    import random
    rng = random.Random(seed)
    bm = part.bm
    bm.verts.ensure_lookup_table()
    for v in bm.verts:
        v.co += Vector((rng.uniform(-amount, amount), rng.uniform(-amount, amount), rng.uniform(-amount, amount)))
    return part


def transformed(parts, loc=(0, 0, 0), rot=(), scale=(1, 1, 1)):
    m = xf(loc, rot, scale)
    for p in parts:
        bmesh.ops.transform(p.bm, matrix=m, verts=p.bm.verts)
    return parts


# ---------------------------------------------------------------- nodes

def node(name, parts, parent=None, origin=(0, 0, 0), uv_metres=None):
    """Joins `parts` (game coordinates, relative to the model) into one object named
    `name` whose origin sits at `origin`; with `parent`, it becomes that node's child."""
    out = bmesh.new()
    mats = []
    for p in parts:
        if p.mat is not None and p.mat not in mats:
            mats.append(p.mat)
    # Only textured models carry UVs: the rest stay small.
    textured = any(p.mat is not None and p.mat.get("textured") for p in parts)
    out_uv = out.loops.layers.uv.new("UVMap") if textured else None
    for p in parts:
        idx = mats.index(p.mat) if p.mat in mats else 0
        tmp = bpy.data.meshes.new("tmp")
        p.bm.to_mesh(tmp)
        for poly in tmp.polygons:
            poly.material_index = idx
            poly.use_smooth = p.smooth
        p.bm.free()
        bm2 = bmesh.new()
        bm2.from_mesh(tmp)
        bpy.data.meshes.remove(tmp)
        # Planar UVs in metres: each face projected along its main axis.
        uv = bm2.loops.layers.uv.verify()
        step = getattr(p, "uv_metres", None) or uv_metres or 1.0
        for f in bm2.faces:
            n = f.normal
            ax = max(range(3), key=lambda k: abs(n[k]))
            for loop in f.loops:
                c = loop.vert.co
                if ax == 0:
                    u, v = c.z, c.y
                elif ax == 1:
                    u, v = c.x, c.z
                else:
                    u, v = c.x, c.y
                loop[uv].uv = (u / step, v / step)
        # Append bm2 into out.
        vmap = {}
        for v in bm2.verts:
            vmap[v] = out.verts.new(v.co - Vector(origin))
        for f in bm2.faces:
            try:
                nf = out.faces.new([vmap[v] for v in f.verts])
            except ValueError:
                continue
            nf.material_index = f.material_index
            nf.smooth = f.smooth
            if out_uv is not None:
                for la, lb in zip(f.loops, nf.loops):
                    lb[out_uv].uv = la[uv].uv
        bm2.free()
    # Game -> Blender frame.
    bmesh.ops.transform(out, matrix=G2B, verts=out.verts)
    # The mirror turns every face inside out: turn them back.
    bmesh.ops.reverse_faces(out, faces=out.faces)
    me = bpy.data.meshes.new(name)
    out.to_mesh(me)
    out.free()
    for m in mats:
        me.materials.append(m)
    ob = bpy.data.objects.new(name, me)
    bpy.context.scene.collection.objects.link(ob)
    ob["game_origin"] = list(origin)
    if parent is not None:
        ob.parent = parent
        ob.location = G2B @ (Vector(origin) - Vector(parent["game_origin"]))
    else:
        ob.location = G2B @ Vector(origin)
    return ob


def empty(name, parent=None, origin=(0, 0, 0)):
    """A node with no mesh, e.g. a figure's hip root."""
    ob = bpy.data.objects.new(name, None)
    bpy.context.scene.collection.objects.link(ob)
    ob["game_origin"] = list(origin)
    if parent is not None:
        ob.parent = parent
        ob.location = G2B @ (Vector(origin) - Vector(parent["game_origin"]))
    else:
        ob.location = G2B @ Vector(origin)
    return ob


def child(name, parts, parent, origin):
    """A node at `origin` (model coordinates) under `parent`."""
    ob = node(name, parts, None, origin)
    ob.parent = parent
    ob.location = G2B @ (Vector(origin) - Vector(parent["game_origin"]))
    return ob


# ---------------------------------------------------------------- export

def export(path):
    bpy.context.view_layer.update()
    bpy.ops.export_scene.gltf(
        filepath=str(path), export_format="GLB", export_yup=True, export_apply=True,
        export_cameras=False, export_lights=False, export_colors=True, export_materials="EXPORT",
        export_texcoords=True, export_normals=True, export_tangents=False, export_animations=False,
        export_skins=False, export_morph=False, export_extras=False, export_image_format="AUTO",
        use_selection=False)


def fit(parts, scale):
    """Divides a model by the scale its template gives it, so the scaled object comes
    out at its real size (models that replace a scaled primitive on a collider's object)."""
    return transformed(parts, scale=tuple(1.0 / s for s in scale))
