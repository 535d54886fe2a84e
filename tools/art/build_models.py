"""Builds every model of models.py and exports it to assets/models/<name>.glb.

    blender -b --factory-startup --python tools/art/build_models.py -- OUT_DIR [--preview DIR] [NAME ...]

--preview also renders each model with Workbench into DIR/<name>.png (to look at while
working on them; the README's contact sheet is drawn by the engine itself)."""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))

import bpy  # noqa: E402
from mathutils import Vector  # noqa: E402

import lib  # noqa: E402
import textures  # noqa: E402
from models import MODELS  # noqa: E402


def preview(name, path):
    scene = bpy.context.scene
    objs = [o for o in scene.objects if o.type == "MESH"]
    lo = Vector((1e9, 1e9, 1e9))
    hi = -lo
    for o in objs:
        for c in o.bound_box:
            w = o.matrix_world @ Vector(c)
            lo = Vector(map(min, lo, w))
            hi = Vector(map(max, hi, w))
    centre = (lo + hi) / 2
    size = max((hi - lo).length, 0.1)
    cam_data = bpy.data.cameras.new("cam")
    cam_data.type = "ORTHO"
    cam_data.ortho_scale = size * 1.05
    cam = bpy.data.objects.new("cam", cam_data)
    scene.collection.objects.link(cam)
    # From the front (+z in the game, -y in Blender), a little to the side and above.
    d = Vector((-0.55, -0.75, 0.55)).normalized()
    cam.location = centre + d * size * 2
    cam.rotation_euler = (centre - cam.location).to_track_quat("-Z", "Y").to_euler()
    cam_data.clip_end = size * 10
    scene.camera = cam
    scene.render.engine = "BLENDER_WORKBENCH"
    scene.display.shading.light = "STUDIO"
    scene.display.shading.color_type = "TEXTURE"
    scene.display.shading.show_shadows = True
    scene.render.resolution_x = scene.render.resolution_y = 320
    scene.render.film_transparent = False
    scene.world = bpy.data.worlds.new("w")
    scene.world.color = (0.85, 0.9, 0.95)
    scene.render.filepath = str(path)
    bpy.ops.render.render(write_still=True)
    bpy.data.objects.remove(cam)


def main():
    argv = sys.argv[sys.argv.index("--") + 1:] if "--" in sys.argv else []
    out = Path(argv[0])
    rest = argv[1:]
    prev = None
    if "--preview" in rest:
        i = rest.index("--preview")
        prev = Path(rest[i + 1])
        del rest[i:i + 2]
        prev.mkdir(parents=True, exist_ok=True)
    names = rest or list(MODELS)
    out.mkdir(parents=True, exist_ok=True)
    for name in names:
        lib.reset()
        lib.forget_materials()
        textures._made.clear()
        MODELS[name]()
        lib.export(out / f"{name}.glb")
        if prev:
            preview(name, prev / f"{name}.png")
        print(f"model {name}: {(out / f'{name}.glb').stat().st_size} bytes")


main()
