"""Every model of the game, built from primitives in game coordinates (metres,
x right, y up, a model faces +z, origin at the centre of its base unless noted).
Sizes follow the objects of tools/make_park_layout.py and tools/make_pool_templates.py,
so a model takes the place of the primitives it replaces without moving a collider.

Each builder makes the nodes of one model in the current (empty) scene; build_models.py
exports it to assets/models/<name>.glb.
"""
import math

from lib import (box, child, cyl, empty, fit, material as M, node, plane, prism, sphere, torus,
                 transformed, tube, wobble)

MODELS = {}


def model(name):
    def deco(fn):
        MODELS[name] = fn
        return fn
    return deco


# ---------------------------------------------------------------- figures

def figure(height, player):
    """A low-poly figure `height` tall: Hips (root, at hip height) with Torso, LegL, LegR;
    Torso holds Head (at the neck), ArmL and ArmR (at the shoulders); Head holds Hair or Hat.
    Left is -x (the game's frame is left-handed and a figure faces +z). The tinted materials are skin, cloth_top,
    cloth_bottom and hair (the FigureRenderer's colours replace them)."""
    h = height
    # Chunky, big-headed proportions: the figures are small on a phone's screen.
    hip, shoulder, neck = 0.38 * h, 0.64 * h, 0.67 * h
    head = 0.31 * h
    if player:
        skin, top, bottom, hair = M("skin", "skin"), M("cloth_top", "coral"), M("cloth_bottom", "navy"), \
            M("hair", "bark")
    else:
        skin, top, bottom, hair = M("skin", "skin"), M("cloth_top", "royal"), M("cloth_bottom", "sun"), \
            M("hair", "bark")
    shoe = M("shoes", "white" if player else "ink")
    dark = M("eyes", "ink")
    cheek = M("cheeks", "blush")

    root = empty("Hips", None, (0, hip, 0))
    torso_w, torso_d = 0.30 * h, 0.19 * h
    torso_parts = [
        box((torso_w, shoulder - hip + 0.02 * h, torso_d), (0, (hip + shoulder) / 2, 0), top, bevel=0.05 * h,
            segments=2),
        box((torso_w * 1.02, 0.07 * h, torso_d * 1.04), (0, hip + 0.03 * h, 0), bottom, bevel=0.02 * h),
    ]
    if player:
        # The staff shirt: a white stripe across the chest and a name badge.
        torso_parts.append(box((torso_w * 1.01, 0.04 * h, torso_d * 1.02), (0, hip + 0.19 * h, 0), M("trim", "white")))
        torso_parts.append(box((0.06 * h, 0.05 * h, 0.01 * h), (0.07 * h, hip + 0.23 * h, torso_d / 2 + 0.005 * h),
                               M("badge", "sun")))
    torso = child("Torso", torso_parts, root, (0, hip, 0))

    head_parts = [
        box((head * 0.92, head, head * 0.88), (0, neck + head / 2 + 0.01 * h, 0), skin, bevel=head * 0.22, segments=2),
        box((0.02 * h, 0.045 * h, 0.01 * h), (0.055 * h, neck + head * 0.52, head * 0.44), dark),
        box((0.02 * h, 0.045 * h, 0.01 * h), (-0.055 * h, neck + head * 0.52, head * 0.44), dark),
        box((0.03 * h, 0.015 * h, 0.01 * h), (0.095 * h, neck + head * 0.36, head * 0.44), cheek),
        box((0.03 * h, 0.015 * h, 0.01 * h), (-0.095 * h, neck + head * 0.36, head * 0.44), cheek),
        cyl(0.05 * h, 0.05 * h, (0, neck + 0.01 * h, 0), skin, sides=8),
    ]
    headn = child("Head", head_parts, torso, (0, neck, 0))
    top_y = neck + head + 0.01 * h
    if player:
        cap = M("cap", "cherry")
        child("Hat", [
            cyl(head * 0.5, head * 0.28, (0, top_y - head * 0.1, 0), cap, sides=10, radius2=head * 0.42),
            box((head * 0.7, 0.02 * h, head * 0.45), (0, top_y - head * 0.22, head * 0.55), cap, bevel=0.008 * h),
            box((head * 0.2, head * 0.14, 0.01 * h), (0, top_y - head * 0.04, head * 0.46), M("badge", "sun")),
        ], headn, (0, top_y, 0))
        child("Hair", [
            box((head * 0.96, head * 0.32, head * 0.5), (0, top_y - head * 0.4, -head * 0.22), hair, bevel=0.02 * h),
        ], headn, (0, top_y, 0))
    else:
        child("Hair", [
            box((head * 0.98, head * 0.3, head * 0.94), (0, top_y - head * 0.1, -head * 0.02), hair, bevel=head * 0.12,
                segments=2),
            box((head * 0.98, head * 0.5, head * 0.3), (0, top_y - head * 0.35, -head * 0.34), hair, bevel=head * 0.08),
        ], headn, (0, top_y, 0))

    arm_w, arm_l = 0.09 * h, shoulder - 0.36 * h
    side_x = torso_w / 2 + arm_w / 2 + 0.005 * h
    for name, sx in (("ArmL", -1), ("ArmR", 1)):
        x = sx * side_x
        child(name, [
            box((arm_w * 1.15, arm_l * 0.42, arm_w * 1.15), (x, shoulder - arm_l * 0.2, 0), top, bevel=0.02 * h),
            box((arm_w, arm_l * 0.62, arm_w), (x, shoulder - arm_l * 0.62, 0), skin, bevel=0.02 * h),
            sphere(arm_w * 0.62, (x, shoulder - arm_l, 0), skin, subdiv=1),
        ], torso, (x, shoulder - 0.02 * h, 0))
    leg_w = 0.12 * h
    for name, sx in (("LegL", -1), ("LegR", 1)):
        x = sx * 0.075 * h
        child(name, [
            box((leg_w, hip * 0.5, leg_w * 1.05), (x, hip * 0.74, 0), bottom, bevel=0.02 * h),
            box((leg_w * 0.85, hip * 0.45, leg_w * 0.85), (x, hip * 0.3, 0), skin, bevel=0.015 * h),
            box((leg_w * 1.05, 0.06 * h, leg_w * 1.55), (x, 0.03 * h, 0.02 * h), shoe, bevel=0.02 * h),
        ], root, (x, hip, 0))
    return root


@model("character")
def character():
    figure(2.0, True)


@model("customer")
def customer():
    figure(1.35, False)


@model("swim_ring")
def swim_ring():
    """The ring a customer wears in the water (the look's Swim object); origin at its centre."""
    node("swim_ring", [torus(0.33, 0.11, (0, 0, 0), M("ring", "white"), seg=14, ring=7, smooth=True)]
         + [box((0.1, 0.24, 0.25), (math.cos(a) * 0.33, 0, math.sin(a) * 0.33), M("ring_stripe", "cherry"),
                rot=(("y", -math.degrees(a)),)) for a in (0.4, 2.0, 3.6, 5.2)])


@model("sun_hat")
def sun_hat():
    """The customer's street hat (the look's Street object), white so the look tints it."""
    w = M("hat", "white")
    node("sun_hat", [cyl(0.3, 0.03, (0, 0.015, 0), w, sides=14),
                     cyl(0.16, 0.16, (0, 0.1, 0), w, sides=12, radius2=0.13),
                     cyl(0.165, 0.05, (0, 0.05, 0), M("hat_band", "ink"), sides=12)])


# ---------------------------------------------------------------- the park's pools

def tex(name, metres=2.0):
    return M(name, texture=name), metres


def tiled(size, loc, name="wall_tiles", metres=2.0):
    p = box(size, loc, M(name, texture=name))
    p.uv_metres = metres
    return p


def pool_ladder(x, y, z, depth=1.0):
    """A chrome ladder hooked over the coping at the inner edge x (the basin is at -x)."""
    steel = M("chrome", "chrome")
    parts = []
    for dz in (-0.33, 0.33):
        parts += tube([(x + 0.35, y + 0.02, z + dz), (x + 0.35, y + 0.5, z + dz), (x + 0.1, y + 0.72, z + dz),
                       (x - 0.2, y + 0.5, z + dz), (x - 0.25, y - depth + 0.15, z + dz)], 0.045, steel, sides=6)
    for k in range(3):
        parts.append(box((0.16, 0.04, 0.66), (x - 0.25, y - 0.28 - 0.24 * k, z), M("step_tread", "white")))
    return parts


@model("pool")
def pool():
    """A raised pool 12 x 16 x 1 m, open at the top: tiled outer walls under a blue band and
    a cream coping, a tiled basin with lane lines, a ladder on the right and steps in the
    near left corner. The engine draws the water at the rim's top (y = 1)."""
    W, D, H = 12.0, 16.0, 1.0
    iw, idp = 10.8, 14.8
    t = (W - iw) / 2
    wall_h = H - 0.08
    parts = [tiled((W, wall_h, t), (0, wall_h / 2, (D - t) / 2)), tiled((W, wall_h, t), (0, wall_h / 2, -(D - t) / 2)),
             tiled((t, wall_h, D - 2 * t), ((W - t) / 2, wall_h / 2, 0)),
             tiled((t, wall_h, D - 2 * t), (-(W - t) / 2, wall_h / 2, 0))]
    band = M("pool_band", "pool_blue")
    parts += [box((W + 0.02, 0.14, 0.2), (0, H - 0.15, D / 2 - 0.09), band),
              box((W + 0.02, 0.14, 0.2), (0, H - 0.15, -D / 2 + 0.09), band),
              box((0.2, 0.14, D + 0.02), (W / 2 - 0.09, H - 0.15, 0), band),
              box((0.2, 0.14, D + 0.02), (-W / 2 + 0.09, H - 0.15, 0), band)]
    cop = M("coping", "cream")
    ct = t + 0.12
    parts += [box((W + 0.24, 0.12, ct), (0, H - 0.02, (D + 0.24 - ct) / 2), cop, bevel=0.03),
              box((W + 0.24, 0.12, ct), (0, H - 0.02, -(D + 0.24 - ct) / 2), cop, bevel=0.03),
              box((ct, 0.12, D + 0.24 - 2 * ct), ((W + 0.24 - ct) / 2, H - 0.02, 0), cop, bevel=0.03),
              box((ct, 0.12, D + 0.24 - 2 * ct), (-(W + 0.24 - ct) / 2, H - 0.02, 0), cop, bevel=0.03)]
    # The basin, seen through the water: a tiled floor with lane lines.
    parts.append(plane(iw, idp, (0, 0.06, 0), M("floor_tiles", texture="floor_tiles"), uv_metres=2.0))
    lane = M("lane", "pool_blue")
    for x in (-2.7, 0.0, 2.7):
        parts.append(box((0.3, 0.02, idp - 2.4), (x, 0.07, 0.4), lane))
        parts.append(box((1.0, 0.02, 0.3), (x, 0.07, idp / 2 - 1.0), lane))
    for k in range(3):
        top = 0.8 - 0.25 * k
        parts.append(box((2.4, top, 0.5), (-iw / 2 + 1.2, top / 2, -idp / 2 + 0.25 + 0.5 * k), M("steps", "white"),
                         bevel=0.02))
        parts.append(box((2.4, 0.03, 0.08), (-iw / 2 + 1.2, top + 0.01, -idp / 2 + 0.04 + 0.5 * k), band))
    parts += pool_ladder(iw / 2, H, 3.0)
    node("pool", parts)


@model("debris")
def debris():
    """A clump of leaves and a twig floating on dirty water, 0.7 x 0.08 x 0.5, origin at its centre."""
    parts = []
    for (x, z, a, c) in ((-0.15, -0.05, 20, "lime"), (0.12, 0.08, 110, "leaf"), (0.02, -0.1, 250, "sun"),
                         (0.2, -0.12, 60, "mud")):
        parts.append(prism([(-0.2, 0), (-0.05, 0.1), (0.2, 0), (-0.05, -0.1)], 0.03, (x, 0, z), M(c, c),
                           rot=(("y", a), ("x", 90))))
    parts.append(box((0.6, 0.03, 0.04), (0, 0.01, 0.02), M("twig", "bark"), rot=(("y", 15),)))
    node("debris", parts)


@model("pump_machine")
def pump_machine():
    """The pump: the machine (1.6 x 1.6 x 1.0, its front toward the stool) with a gauge, a motor
    drum and a hose reel, and the operator's stool at z = -0.6. Origin at the pump object."""
    body, trim, white = M("pump_body", "royal"), M("pump_trim", "navy"), M("white", "white")
    parts = [
        box((1.6, 1.3, 1.0), (0, 0.75, 0.9), body, bevel=0.12, segments=2),
        box((1.7, 0.12, 1.1), (0, 0.06, 0.9), trim, bevel=0.03),
        box((1.2, 0.8, 0.06), (0, 0.85, 0.38), white, bevel=0.04),
        cyl(0.26, 0.05, (-0.25, 0.95, 0.34), M("gauge", "cream"), rot=(("x", 90),), sides=14),
        box((0.04, 0.2, 0.02), (-0.25, 1.0, 0.31), M("needle", "cherry"), rot=(("z", -35),)),
        cyl(0.09, 0.06, (0.3, 1.05, 0.34), M("go", "money"), rot=(("x", 90),), sides=10),
        cyl(0.09, 0.06, (0.3, 0.72, 0.34), M("stop", "cherry"), rot=(("x", 90),), sides=10),
        cyl(0.38, 1.3, (0, 1.58, 0.95), M("motor", "sun"), rot=(("z", 90),), sides=12, bevel=0.04),
        cyl(0.2, 1.36, (0, 1.58, 0.95), trim, rot=(("z", 90),), sides=12),
        cyl(0.08, 0.5, (-0.5, 1.95, 1.2), M("chrome", "chrome"), sides=8),
        torus(0.32, 0.09, (0.92, 0.75, 0.9), M("hose", "navy"), rot=(("z", 90),), seg=14, ring=6),
        torus(0.16, 0.09, (0.92, 0.75, 0.9), M("hose", "navy"), rot=(("z", 90),), seg=10, ring=6),
        cyl(0.06, 0.52, (0, 0.26, -0.6), M("chrome", "chrome"), sides=8),
        cyl(0.3, 0.04, (0, 0.02, -0.6), trim, sides=12),
        cyl(0.35, 0.1, (0, 0.52, -0.6), white, sides=14, bevel=0.02),
        cyl(0.31, 0.06, (0, 0.6, -0.6), M("cushion", "cherry"), sides=14),
    ]
    node("pump_machine", parts)


@model("pump_hose")
def pump_hose():
    """The hose from the pump's side over the pool's rim into the water (pump coordinates)."""
    pts = [(0.95, 0.6, 1.2), (1.3, 0.12, 1.6), (1.7, 0.12, 2.1), (1.95, 0.7, 2.4), (2.05, 1.22, 2.75),
           (2.15, 1.0, 3.25), (2.2, 0.55, 3.6)]
    parts = tube(pts, 0.11, M("hose", "navy"), sides=8)
    parts.append(cyl(0.16, 0.3, (2.2, 0.45, 3.62), M("nozzle", "sun"), sides=10))
    node("pump_hose", parts)


@model("pickup_mat")
def pickup_mat():
    """Where the pump drops the bags: a 4.5 x 3.5 rubber mat with a hazard border."""
    parts = [box((4.5, 0.03, 3.5), (0, 0.015, 0), M("mat", "mist"), bevel=0.01),
             box((3.9, 0.01, 2.9), (0, 0.035, 0), M("mat_inner", "mist_dark"))]
    y = M("sun", "sun")
    k = 0
    for x in [-2.0 + 0.5 * i for i in range(9)]:
        for z in (-1.6, 1.6):
            parts.append(box((0.25, 0.012, 0.16), (x, 0.036, z), y if k % 2 == 0 else M("ink", "ink")))
        k += 1
    for z in [-1.2 + 0.6 * i for i in range(5)]:
        for x in (-2.1, 2.1):
            parts.append(box((0.16, 0.012, 0.3), (x, 0.036, z), y))
    node("pickup_mat", parts)


@model("lock_pad")
def lock_pad():
    """The locked pool's buy station: a gold pad with a big padlock at its back (z = +1.6)."""
    gold, sun, ink = M("gold", "gold"), M("sun", "sun"), M("ink", "ink")
    parts = [cyl(1.3, 0.12, (0, 0.06, 0), sun, sides=20, bevel=0.03),
             cyl(1.05, 0.02, (0, 0.125, 0), M("pad_inner", "butter"), sides=20),
             cyl(0.45, 0.02, (0, 0.14, 0), gold, sides=14),
             box((1.0, 0.8, 0.36), (0, 0.55, 1.6), gold, bevel=0.1, segments=2),
             box((0.78, 0.1, 0.38), (0, 0.4, 1.6), M("pad_band", "tangerine")),
             torus(0.3, 0.08, (0, 0.95, 1.6), M("shackle", "chrome"), rot=(("x", -90),), seg=12, ring=6, arc=180),
             cyl(0.09, 0.05, (0, 0.62, 1.4), ink, rot=(("x", 90),), sides=10),
             box((0.07, 0.18, 0.05), (0, 0.5, 1.4), ink)]
    node("lock_pad", parts)


@model("locked_site")
def locked_site():
    """Where a pool will stand once bought: sand, a striped fence all round (the layout gives
    it colliders while the pool is locked), cones and a sign. Origin at the pool's centre; 12 x 16 m."""
    W, D = 12.0, 16.0
    parts = [box((W, 0.04, D), (0, 0.02, 0), M("site_sand", "sand"))]
    post, sun, cherry, white = M("post", "white"), M("sun", "sun"), M("cherry", "cherry"), M("white", "white")
    # Posts every 2 m and a striped rail between each pair.
    runs = [((-W / 2, -D / 2), (-W / 2, D / 2)), ((W / 2, -D / 2), (W / 2, D / 2)), ((-W / 2, -D / 2), (W / 2, -D / 2)),
            ((-W / 2, D / 2), (W / 2, D / 2))]
    for (x0, z0), (x1, z1) in runs:
        n = int(round(max(abs(x1 - x0), abs(z1 - z0)) / 2))
        for k in range(n + 1):
            x, z = x0 + (x1 - x0) * k / n, z0 + (z1 - z0) * k / n
            parts.append(box((0.16, 1.0, 0.16), (x, 0.5, z), post, bevel=0.03))
            parts.append(box((0.2, 0.1, 0.2), (x, 1.02, z), cherry))
        for k in range(n):
            xa, za = x0 + (x1 - x0) * k / n, z0 + (z1 - z0) * k / n
            xb, zb = x0 + (x1 - x0) * (k + 1) / n, z0 + (z1 - z0) * (k + 1) / n
            along_x = abs(xb - xa) > abs(zb - za)
            for half in (0, 1):
                cx = xa + (xb - xa) * (0.25 + 0.5 * half)
                cz = za + (zb - za) * (0.25 + 0.5 * half)
                size = (0.92, 0.16, 0.06) if along_x else (0.06, 0.16, 0.92)
                parts.append(box(size, (cx, 0.6, cz), sun if (k + half) % 2 == 0 else cherry))
    for (x, z) in ((-3.5, -5.0), (4.0, -6.2), (3.0, 5.0), (-4.2, 3.5)):
        parts += [cyl(0.28, 0.7, (x, 0.39, z), M("cone", "tangerine"), sides=10, radius2=0.05),
                  cyl(0.19, 0.1, (x, 0.42, z), white, sides=10, radius2=0.15),
                  box((0.6, 0.05, 0.6), (x, 0.025, z), M("cone", "tangerine"))]
    # A wooden sign with a wave on it in the middle of the site.
    parts += [box((0.14, 1.4, 0.14), (-0.8, 0.7, 0), M("bark", "bark")), box((0.14, 1.4, 0.14), (0.8, 0.7, 0),
                                                                             M("bark", "bark")),
              box((2.2, 1.0, 0.12), (0, 1.5, 0), M("wood", "wood"), bevel=0.04),
              box((1.8, 0.18, 0.02), (0, 1.6, -0.07), M("wave", "aqua")),
              box((1.8, 0.18, 0.02), (0, 1.3, -0.07), M("wave2", "pool_blue"))]
    node("locked_site", parts)


@model("pool_sign")
def pool_sign():
    """The board that pops up over a pool when it is bought, 4 x 1.2 x 0.2; origin at its centre."""
    parts = [box((4.0, 1.2, 0.2), (0, 0, 0), M("sun", "sun"), bevel=0.12, segments=2),
             box((3.6, 0.85, 0.04), (0, 0, -0.1), M("cherry", "cherry"), bevel=0.05),
             box((3.6, 0.85, 0.04), (0, 0, 0.1), M("cherry", "cherry"), bevel=0.05)]
    for k in range(5):
        x = -1.4 + 0.7 * k
        for zz in (-0.13, 0.13):
            parts.append(prism([(0, 0.22), (0.07, 0.07), (0.22, 0.05), (0.1, -0.05), (0.14, -0.22), (0, -0.12),
                                (-0.14, -0.22), (-0.1, -0.05), (-0.22, 0.05), (-0.07, 0.07)], 0.03, (x, 0, zz),
                               M("white", "white")))
    node("pool_sign", parts)


@model("money_bag")
def money_bag():
    """The bonus sack (1.3 m round) with a tied neck and a $ badge facing the camera (-z)."""
    sack, rope = M("sack", "sack"), M("rope", "bark")
    parts = [wobble(sphere(0.65, (0, 0.64, 0), sack, scale=(1, 0.95, 1), subdiv=2), 0.02, 4),
             cyl(0.22, 0.22, (0, 1.3, 0), sack, sides=10, radius2=0.16),
             cyl(0.36, 0.2, (0, 1.47, 0), sack, sides=10, radius2=0.2),
             torus(0.2, 0.06, (0, 1.34, 0), rope, seg=12, ring=6),
             cyl(0.34, 0.08, (0, 0.68, -0.6), M("money", "money"), rot=(("x", 90),), sides=16),
             box((0.08, 0.42, 0.04), (0, 0.68, -0.65), M("white", "white")),
             box((0.3, 0.07, 0.04), (0, 0.82, -0.65), M("white", "white")),
             box((0.3, 0.07, 0.04), (0, 0.68, -0.65), M("white", "white")),
             box((0.3, 0.07, 0.04), (0, 0.54, -0.65), M("white", "white"))]
    node("money_bag", parts)


def notes(w, h, d):
    """A bundle of banknotes w x h x d centred at the origin, with a paper band."""
    parts = [box((w, h * 0.96, d * 0.96), (0, 0, 0), M("money", "money"), bevel=min(h, 0.03) * 0.3),
             box((w * 0.8, 0.004, d * 0.7), (0, h * 0.48, 0), M("money_light", "money_light")),
             box((w * 0.18, h, d), (0, 0, 0), M("band", "cream"))]
    return parts


@model("money_item")
def money_item():
    """A bundle of notes on a money pile. The template's object is scaled to
    0.45 x 0.12 x 0.3 (its collider takes that scale), so the model is divided by it."""
    node("money_item", fit(notes(0.45, 0.12, 0.3), (0.45, 0.12, 0.3)))


@model("money_note")
def money_note():
    """A single note flying into the counter; template scale 0.4 x 0.05 x 0.25."""
    parts = [box((0.4, 0.03, 0.25), (0, 0, 0), M("money", "money")),
             box((0.3, 0.032, 0.16), (0, 0, 0), M("money_light", "money_light")),
             cyl(0.05, 0.034, (0, 0, 0), M("money", "money"), sides=10)]
    node("money_note", fit(parts, (0.4, 0.05, 0.25)))


@model("trash_bag")
def trash_bag():
    """A full bin bag: a round-bottomed sack narrowing to a twisted neck with two tie ears and a
    yellow tie, creased. Template scale 0.64 x 0.7 x 0.58 (its mesh collider takes it), so the
    model is divided by that."""
    bag, sheen = M("bag", "bin_bag"), M("bag_sheen", "bin_bag_light")
    parts = [wobble(sphere(0.31, (0, -0.1, 0), bag, scale=(1.0, 0.82, 0.88), subdiv=2), 0.025, 3),
             wobble(cyl(0.25, 0.16, (0, 0.1, 0), bag, sides=10, radius2=0.09), 0.015, 5),
             cyl(0.07, 0.08, (0, 0.21, 0), bag, sides=8, radius2=0.05),
             cyl(0.062, 0.035, (0, 0.2, 0), M("tie", "sun"), sides=8),
             sphere(0.08, (0.07, 0.27, 0), bag, scale=(1.3, 0.55, 0.7), rot=(("z", 35),), subdiv=1),
             sphere(0.08, (-0.07, 0.27, 0), bag, scale=(1.3, 0.55, 0.7), rot=(("z", -35),), subdiv=1),
             # Light catching the plastic on the side that faces the camera.
             sphere(0.09, (-0.12, -0.02, -0.2), sheen, scale=(0.9, 1.3, 0.4), subdiv=1)]
    node("trash_bag", fit(parts, (0.64, 0.7, 0.58)))


@model("shredder")
def shredder():
    """The shredder, 2.2 x 2 x 2.2: a steel case with hazard stripes, a yellow hopper with
    rollers in its mouth, lamps, and a chute facing the camera (-z)."""
    case, dark, sun, ink = M("shredder_case", "graphite"), M("ink", "ink"), M("sun", "sun"), M("ink", "ink")
    parts = [box((2.2, 1.3, 2.2), (0, 0.7, 0), case, bevel=0.12, segments=2),
             box((2.3, 0.14, 2.3), (0, 0.07, 0), dark, bevel=0.03)]
    # The hopper: a frustum, wide at the top.
    parts.append(cyl(1.55, 0.55, (0, 1.6, 0), sun, sides=4, radius2=1.15, rot=(("y", 45),)))
    parts.append(box((1.5, 0.06, 0.55), (0, 1.88, 0), dark))
    for z in (-0.14, 0.14):
        parts.append(cyl(0.12, 1.4, (0, 1.82, z), M("steel", "steel"), rot=(("z", 90),), sides=8))
    for k in range(7):
        parts.append(box((0.26, 0.22, 0.03), (-0.9 + 0.3 * k, 0.7, -1.11), sun if k % 2 == 0 else ink,
                         rot=(("z", 30),)))
    parts.append(box((2.0, 0.06, 0.04), (0, 0.88, -1.11), sun))
    parts.append(box((2.0, 0.06, 0.04), (0, 0.52, -1.11), sun))
    parts += [sphere(0.13, (0.85, 1.35, -0.85), M("lamp", "cherry"), subdiv=1),
              sphere(0.13, (-0.85, 1.35, -0.85), M("lamp_go", "lime"), subdiv=1),
              box((0.9, 0.3, 0.2), (-0.5, 0.3, -1.0), M("chute", "steel"), rot=(("x", -20),), bevel=0.04),
              box((0.7, 0.05, 0.16), (-0.5, 0.42, -1.02), M("money", "money"), rot=(("x", -20),))]
    node("shredder", parts)


@model("ticket_desk")
def ticket_desk():
    """The ticket desk: a counter (3.4 x 1.2 x 1.0) under a striped awning on two posts, a
    till on top, a ticket sign. Customers come to its -z side."""
    counter, white = M("desk_counter", "tangerine"), M("white", "white")
    parts = [box((3.4, 1.2, 1.0), (0, 0.6, 0), counter, bevel=0.08, segments=2),
             box((3.6, 0.08, 1.2), (0, 1.23, 0), white, bevel=0.03),
             box((3.42, 0.12, 1.02), (0, 0.9, 0), M("desk_stripe", "sun")),
             box((3.42, 0.1, 1.02), (0, 0.1, 0), M("desk_base", "bark")),
             box((0.7, 0.42, 0.5), (0.9, 1.48, 0.15), M("till", "graphite"), bevel=0.05),
             box((0.5, 0.2, 0.04), (0.9, 1.58, -0.11), M("till_screen", "lime")),
             cyl(0.08, 2.4, (-1.6, 1.2, 0.3), white, sides=8), cyl(0.08, 2.4, (1.6, 1.2, 0.3), white, sides=8)]
    # The awning, in stripes, and its scalloped front edge.
    n = 8
    for k in range(n):
        x = -2.0 + 4.0 * (k + 0.5) / n
        mat = M("awning", "cherry") if k % 2 == 0 else white
        parts.append(box((4.0 / n, 0.28, 1.9), (x, 2.5, 0.2), mat, rot=(("x", -8),)))
        parts.append(cyl(0.25, 0.06, (x, 2.28, -0.76), mat, rot=(("x", 90),), sides=10))
    parts += [box((1.6, 0.55, 0.1), (0, 3.0, 0.3), M("sun", "sun"), bevel=0.05),
              box((1.3, 0.3, 0.02), (0, 3.0, 0.24), M("cherry_l", "cherry")),
              box((0.12, 0.3, 0.1), (-0.6, 2.72, 0.3), white), box((0.12, 0.3, 0.1), (0.6, 2.72, 0.3), white)]
    node("ticket_desk", parts)


@model("upgrade_player")
def upgrade_player():
    """The character's upgrade station: a violet pad and a sneaker on a stand at its back."""
    v, white, coral = M("pad_violet", "violet"), M("white", "white"), M("coral", "coral")
    parts = [cyl(1.4, 0.12, (0, 0.06, 0), v, sides=20, bevel=0.03),
             cyl(1.15, 0.02, (0, 0.125, 0), M("pad_ring", "white"), sides=20),
             cyl(1.08, 0.025, (0, 0.13, 0), v, sides=20),
             box((1.0, 0.16, 0.4), (0, 0.1, 1.4), white, bevel=0.04)]
    # The sneaker, toe to the left, in profile to the camera.
    parts += [box((0.95, 0.1, 0.34), (0, 0.24, 1.4), white, bevel=0.04),
              box((0.55, 0.32, 0.32), (0.16, 0.45, 1.4), coral, bevel=0.08, segments=2),
              box((0.45, 0.2, 0.3), (-0.22, 0.36, 1.4), coral, bevel=0.08, segments=2),
              box((0.12, 0.34, 0.33), (0.38, 0.5, 1.4), white, bevel=0.03),
              box((0.3, 0.04, 0.34), (-0.05, 0.52, 1.4), white, rot=(("z", -15),))]
    node("upgrade_player", parts)


@model("upgrade_robot")
def upgrade_robot():
    """The robot's upgrade station: a teal pad and a gear standing at its back, facing -z."""
    t, white = M("pad_teal", "teal"), M("white", "white")
    parts = [cyl(1.4, 0.12, (0, 0.06, 0), t, sides=20, bevel=0.03),
             cyl(1.15, 0.02, (0, 0.125, 0), M("pad_ring", "white"), sides=20),
             cyl(1.08, 0.025, (0, 0.13, 0), t, sides=20),
             box((0.6, 0.16, 0.4), (0, 0.08, 1.4), white, bevel=0.04)]
    g = M("gear", "white")
    parts.append(cyl(0.42, 0.2, (0, 0.62, 1.4), g, rot=(("x", 90),), sides=16))
    for k in range(8):
        a = 360 / 8 * k
        parts.append(box((0.18, 0.22, 0.2), (0.47 * math.cos(math.radians(a)), 0.62 + 0.47 * math.sin(math.radians(a)),
                                              1.4), g, rot=(("z", a + 90),)))
    parts.append(cyl(0.15, 0.22, (0, 0.62, 1.4), M("gear_hub", "teal"), rot=(("x", 90),), sides=10))
    node("upgrade_robot", parts)


# ---------------------------------------------------------------- the park's ground and decor

@model("deck")
def deck():
    """The park's wooden deck, 72 x 60 m, planks along x; origin at its centre."""
    node("deck", [plane(72.0, 60.0, (0, 0, 0), M("deck_planks", texture="deck_planks"), uv_metres=2.0)])


@model("lawn")
def lawn():
    """Grass around the park, 240 x 240 m; origin at its centre."""
    node("lawn", [plane(240.0, 240.0, (0, 0, 0), M("grass", texture="grass"), uv_metres=4.0)])


@model("path_tile")
def path_tile():
    """A 2 x 2 m paving slab for the walks."""
    p = box((1.92, 0.03, 1.92), (0, 0.015, 0), M("paving", texture="paving"), bevel=0.01)
    p.uv_metres = 2.0
    node("path_tile", [p])


@model("hedge")
def hedge():
    """A 2 m run of hedge, 1 m thick and 1.2 m tall, with a few flowers; along x."""
    dark, leaf = M("hedge_dark", "jungle"), M("hedge", "leaf")
    parts = [box((2.0, 0.9, 0.9), (0, 0.45, 0), dark, bevel=0.12, segments=2)]
    for k, (x, z, r) in enumerate(((-0.55, 0.1, 0.5), (0.45, -0.1, 0.55), (0.0, 0.15, 0.45), (0.75, 0.2, 0.4),
                                   (-0.8, -0.15, 0.42))):
        parts.append(wobble(sphere(r, (x, 0.78, z), leaf, subdiv=1), 0.05, k))
    for k, (x, y, z) in enumerate(((-0.5, 1.1, -0.35), (0.3, 1.12, -0.4), (0.8, 0.95, -0.45), (-0.1, 0.9, 0.45))):
        parts.append(sphere(0.06, (x, y, z), M("flower_pink", "blossom") if k % 2 else M("flower_sun", "sun"),
                            subdiv=0))
    node("hedge", parts)


@model("palm_tree")
def palm_tree():
    """A palm about 6 m tall: a leaning ringed trunk, seven fronds, coconuts."""
    parts = []
    x = 0.0
    y = 0.0
    for k in range(7):
        h = 0.75
        r = 0.26 - 0.02 * k
        parts.append(cyl(r, h, (x, y + h / 2, 0), M("bark", "bark") if k % 2 == 0 else M("wood", "wood"),
                         sides=7, radius2=r * 0.85, rot=(("z", -4 - 1.5 * k),)))
        x += 0.06 + 0.02 * k
        y += h * 0.98
    top = (x, y, 0)
    for k in range(7):
        a = 360 / 7 * k + 10
        frond = [(0, 0.0), (0.6, 0.22), (1.4, 0.3), (2.3, 0.12), (2.8, -0.4), (2.2, -0.1), (1.3, 0.05), (0.5, -0.05)]
        parts.append(prism(frond, 0.7, top, M("frond", "leaf") if k % 2 else M("frond_dark", "jungle"),
                           rot=(("y", a), ("x", 0))))
    for k in range(3):
        a = math.radians(120 * k)
        parts.append(sphere(0.17, (x + 0.22 * math.cos(a), y - 0.15, 0.22 * math.sin(a)), M("coconut", "mud"),
                            subdiv=1))
    node("palm_tree", parts)


@model("umbrella")
def umbrella():
    """A beach umbrella 2.6 m tall, 2.8 m across, in cherry and white panels."""
    parts = [cyl(0.05, 2.5, (0, 1.25, 0), M("white", "white"), sides=6),
             cyl(0.3, 0.1, (0, 0.05, 0), M("base", "graphite"), sides=10)]
    n = 8
    for k in range(n):
        a0, a1 = 2 * math.pi * k / n, 2 * math.pi * (k + 1) / n
        tri = [(0.0, 2.65, 0.0), (1.4 * math.cos(a0), 2.15, 1.4 * math.sin(a0)),
               (1.4 * math.cos(a1), 2.15, 1.4 * math.sin(a1))]
        parts.append(panel(tri, M("canopy", "cherry") if k % 2 == 0 else M("canopy_w", "white")))
    parts.append(sphere(0.08, (0, 2.7, 0), M("sun", "sun"), subdiv=1))
    node("umbrella", parts)


def panel(tri, mat, thickness=0.03):
    """A thin triangle plate through three game points (an umbrella panel)."""
    import bmesh
    from mathutils import Vector
    from lib import Part
    bm = bmesh.new()
    a, b, c = (Vector(p) for p in tri)
    n = (b - a).cross(c - a).normalized() * thickness
    top = [bm.verts.new(p) for p in (a, b, c)]
    bot = [bm.verts.new(p - n) for p in (a, b, c)]
    bm.faces.new(top)
    bm.faces.new(list(reversed(bot)))
    for i in range(3):
        j = (i + 1) % 3
        bm.faces.new((top[i], bot[i], bot[j], top[j]))
    bmesh.ops.recalc_face_normals(bm, faces=bm.faces)
    return Part(bm, mat)


@model("lounger")
def lounger():
    """A sun lounger 0.75 x 1.95 m, the backrest up at its -z end."""
    frame, c1, c2 = M("white", "white"), M("cushion_aqua", "aqua"), M("white", "white")
    parts = []
    for x in (-0.33, 0.33):
        for z in (-0.8, 0.8):
            parts.append(box((0.06, 0.3, 0.06), (x, 0.15, z), frame))
        parts.append(box((0.06, 0.06, 1.72), (x, 0.32, 0.0), frame))
    for k in range(4):
        parts.append(box((0.7, 0.08, 0.3), (0, 0.38, 0.8 - 0.3 * k), c1 if k % 2 == 0 else c2, bevel=0.02))
    # The backrest, hinged at z = -0.25 and raised 40 degrees toward -z.
    for k in range(2):
        d = 0.2 + 0.4 * k
        parts.append(box((0.7, 0.08, 0.4), (0, 0.4 + 0.643 * d, -0.25 - 0.766 * d), c1 if k % 2 == 0 else c2,
                         rot=(("x", 40),), bevel=0.02))
    parts.append(box((0.06, 0.3, 0.06), (0.33, 0.5, -0.62), frame))
    parts.append(box((0.06, 0.3, 0.06), (-0.33, 0.5, -0.62), frame))
    node("lounger", parts)


# ---------------------------------------------------------------- the water park's decoration
# Drawn only, between the stations: each model is one node with a few shared palette materials,
# so that every copy of it in the park adds no draw call of its own.

def _smooth_path(points, steps=4):
    """Catmull-Rom points through `points`, `steps` per stretch: a slide's curve."""
    out = []
    pts = [points[0]] + list(points) + [points[-1]]
    for i in range(1, len(pts) - 2):
        p0, p1, p2, p3 = pts[i - 1], pts[i], pts[i + 1], pts[i + 2]
        for k in range(steps):
            t = k / steps
            out.append(tuple(0.5 * (2 * p1[j] + (-p0[j] + p2[j]) * t + (2 * p0[j] - 5 * p1[j] + 4 * p2[j] - p3[j]) * t * t
                                    + (-p0[j] + 3 * p1[j] - 3 * p2[j] + p3[j]) * t ** 3) for j in range(3)))
    out.append(points[-1])
    return out


@model("water_slide")
def water_slide():
    """A slide tower 5 m up, 2.4 x 2.4 m, with a stair up its -z side and two slides, a winding
    aqua tube and a yellow chute, that come down toward +z and end 9 m out at y = 1.1, over the
    water of the splash pool the layout sets there. Origin at the tower's base centre."""
    white, deck, aqua, sun = M("white", "white"), M("tangerine", "tangerine"), M("aqua", "aqua"), M("sun", "sun")
    H = 5.0
    parts = []
    for x in (-1.1, 1.1):
        for z in (-1.1, 1.1):
            parts.append(cyl(0.12, H + 1.1, (x, (H + 1.1) / 2, z), white, sides=8))
    parts.append(box((2.6, 0.2, 2.6), (0, H, 0), deck, bevel=0.04))
    # Rails and a striped canopy.
    for z in (-1.2, 1.2):
        parts.append(box((2.4, 0.08, 0.08), (0, H + 0.9, z), white))
    parts.append(box((0.08, 0.08, 2.4), (-1.2, H + 0.9, 0), white))
    for k in range(4):
        parts.append(box((0.7, 0.12, 2.8), (-1.05 + 0.7 * k, H + 1.25, 0), M("cherry", "cherry") if k % 2 == 0
                         else white, rot=(("z", 0),)))
    # The stair: a flight of treads climbing along -z to the platform.
    for k in range(12):
        y = 0.2 + k * (H - 0.2) / 12
        parts.append(box((1.0, 0.08, 0.4), (1.7, y, -2.6 + k * 0.22), deck))
    parts.append(box((0.08, 0.08, 3.4), (2.22, 0.4 + H / 2, -1.3), white, rot=(("x", -52),)))
    # The tube: out of the +z side, winding right and back, into the pool.
    tube_path = _smooth_path([(0.5, H + 0.1, 1.3), (2.2, H - 0.7, 2.8), (2.6, H - 1.5, 4.6), (1.2, H - 2.3, 5.8),
                              (0.6, 2.1, 7.0), (1.2, 1.4, 8.3), (1.4, 1.1, 9.2)], 3)
    parts += tube(tube_path, 0.45, aqua, sides=10)
    # The chute: straight down the left with a bump.
    chute = _smooth_path([(-0.6, H + 0.05, 1.3), (-0.8, H - 1.6, 3.6), (-0.9, 2.6, 5.6), (-1.0, 2.2, 6.8),
                          (-1.1, 1.3, 8.4), (-1.1, 1.1, 9.2)], 3)
    for a, b in zip(chute, chute[1:]):
        mid = tuple((a[j] + b[j]) / 2 for j in range(3))
        dz, dy = b[2] - a[2], b[1] - a[1]
        length = math.hypot(dz, dy)
        ang = math.degrees(math.atan2(-dy, dz))
        parts.append(box((0.9, 0.08, length + 0.05), mid, sun, rot=(("x", ang),)))
        for side in (-0.45, 0.45):
            parts.append(box((0.08, 0.25, length + 0.05), (mid[0] + side, mid[1] + 0.12, mid[2]), sun,
                             rot=(("x", ang),)))
    # Legs under the slides.
    for (x, y, z) in ((2.6, H - 1.5, 4.6), (0.6, 2.1, 7.0), (-0.9, 2.6, 5.6)):
        parts.append(cyl(0.09, y, (x, y / 2, z), white, sides=6))
    node("water_slide", parts)


@model("changing_hut")
def changing_hut():
    """Three beach cabins in a row, 4.5 x 2.6 x 1.6 m: striped walls, coloured doors facing -z,
    a sloping roof. Origin at the row's base centre."""
    white, roof = M("white", "white"), M("tangerine", "tangerine")
    doors = [M("cherry", "cherry"), M("aqua", "aqua"), M("sun", "sun")]
    parts = []
    for k in range(3):
        x = -1.5 + 1.5 * k
        parts.append(box((1.45, 2.2, 1.5), (x, 1.1, 0), white, bevel=0.03))
        for j in range(3):
            parts.append(box((0.16, 2.2, 1.52), (x - 0.5 + 0.5 * j, 1.1, 0), doors[k]))
        parts.append(box((0.9, 1.8, 0.06), (x, 0.95, -0.77), doors[k], bevel=0.02))
        parts.append(sphere(0.05, (x + 0.32, 1.0, -0.81), M("sun", "sun"), subdiv=0))
    parts.append(box((4.8, 0.14, 2.0), (0, 2.35, 0), roof, rot=(("x", -8),), bevel=0.03))
    parts.append(box((4.6, 0.14, 0.3), (0, 0.07, -0.9), M("wood", "wood")))
    node("changing_hut", parts)


@model("inflatable")
def inflatable():
    """Toys afloat, origin at the waterline: a yellow duck (`inflatable`), 1.3 m long facing +z."""
    sun, beak = M("sun", "sun"), M("tangerine", "tangerine")
    parts = [sphere(0.55, (0, 0.1, 0), sun, scale=(0.9, 0.55, 1.2), subdiv=2),
             sphere(0.32, (0, 0.75, 0.45), sun, subdiv=2),
             cyl(0.16, 0.35, (0, 0.42, 0.35), sun, sides=8),
             box((0.28, 0.08, 0.3), (0, 0.7, 0.8), beak, bevel=0.03),
             sphere(0.05, (0.17, 0.85, 0.7), M("ink", "ink"), subdiv=0),
             sphere(0.05, (-0.17, 0.85, 0.7), M("ink", "ink"), subdiv=0),
             sphere(0.2, (0, 0.35, -0.6), sun, scale=(0.8, 1.0, 0.8), subdiv=1)]
    node("inflatable", parts)


@model("beach_ball")
def beach_ball():
    """A striped beach ball 0.7 m across, origin at its centre."""
    parts = [sphere(0.35, (0, 0, 0), M("white", "white"), subdiv=2),
             torus(0.34, 0.045, (0, 0, 0), M("cherry", "cherry"), rot=(("x", 90),), seg=16, ring=5),
             torus(0.34, 0.045, (0, 0, 0), M("aqua", "aqua"), rot=(("z", 90),), seg=16, ring=5),
             torus(0.34, 0.045, (0, 0, 0), M("sun", "sun"), seg=16, ring=5)]
    node("beach_ball", parts)


@model("flower_bed")
def flower_bed():
    """A raised wooden bed 3 x 1 m of bushes and flowers, 0.9 m tall; along x."""
    parts = [box((3.0, 0.35, 1.0), (0, 0.175, 0), M("wood", "wood"), bevel=0.04),
             box((2.8, 0.05, 0.8), (0, 0.36, 0), M("mud", "mud"))]
    for k, (x, z, r) in enumerate(((-1.0, 0.0, 0.38), (-0.1, 0.1, 0.45), (0.85, -0.05, 0.4), (0.4, 0.2, 0.3),
                                   (-0.55, -0.2, 0.3))):
        parts.append(wobble(sphere(r, (x, 0.45 + r * 0.6, z), M("leaf", "leaf") if k % 2 else M("jungle", "jungle"),
                                   subdiv=1), 0.04, k))
    for k in range(9):
        x = -1.25 + 0.3 * k
        z = 0.32 if k % 2 else -0.3
        parts.append(sphere(0.09, (x, 0.62 + 0.1 * (k % 3), z),
                            [M("blossom", "blossom"), M("sun", "sun"), M("white", "white")][k % 3], subdiv=0))
    node("flower_bed", parts)


@model("arrow")
def arrow():
    """The tutorial's guide arrow pointing down, origin at its tip."""
    r = M("arrow", "cherry")
    node("arrow", [cyl(0.45, 0.6, (0, 0.3, 0), r, sides=4, radius2=0.0, rot=(("x", 180), ("y", 45))),
                   box((0.32, 0.8, 0.32), (0, 1.0, 0), r, bevel=0.04),
                   cyl(0.34, 0.06, (0, 0.62, 0), M("white", "white"), sides=4, rot=(("y", 45),))])


# ---------------------------------------------------------------- the cleaning levels

@model("pool_basin")
def pool_basin():
    """The basin of a cleaning level: floor top at y = 0 (14 x 22 m inside), tiled walls up to
    y = 2 with a blue band at the waterline, a coping and a deck apron around. Origin at the
    level's centre, on the floor."""
    HX, HZ, TOP = 7.0, 11.0, 2.0
    parts = [plane(2 * HX, 2 * HZ, (0, 0.0, 0), M("floor_tiles", texture="floor_tiles"), uv_metres=2.0)]
    lane = M("lane", "pool_blue")
    for x in (-3.5, 0.0, 3.5):
        parts.append(box((0.35, 0.02, 2 * HZ - 4.0), (x, 0.01, 0.5), lane))
        parts.append(box((1.2, 0.02, 0.35), (x, 0.01, HZ - 1.5), lane))
    parts.append(cyl(0.5, 0.03, (0, 0.015, 2.0), M("drain", "steel"), sides=12))
    for k in range(4):
        parts.append(box((0.7, 0.035, 0.06), (0, 0.02, 1.8 + 0.13 * k), M("ink", "ink")))
    walls = [((2 * HX + 2, TOP + 0.5, 1.0), (0, TOP / 2 - 0.25, HZ + 0.5)),
             ((2 * HX + 2, TOP + 0.5, 1.0), (0, TOP / 2 - 0.25, -HZ - 0.5)),
             ((1.0, TOP + 0.5, 2 * HZ), (HX + 0.5, TOP / 2 - 0.25, 0)),
             ((1.0, TOP + 0.5, 2 * HZ), (-HX - 0.5, TOP / 2 - 0.25, 0))]
    for size, loc in walls:
        parts.append(tiled(size, loc, "wall_tiles", 2.0))
    band = M("pool_band", "pool_blue")
    parts += [box((2 * HX, 0.25, 0.04), (0, 1.5, HZ - 0.01), band), box((2 * HX, 0.25, 0.04), (0, 1.5, -HZ + 0.01), band),
              box((0.04, 0.25, 2 * HZ), (HX - 0.01, 1.5, 0), band), box((0.04, 0.25, 2 * HZ), (-HX + 0.01, 1.5, 0), band)]
    cop = M("coping", "cream")
    parts += [box((2 * HX + 2.4, 0.14, 1.2), (0, TOP + 0.05, HZ + 0.5), cop, bevel=0.03),
              box((2 * HX + 2.4, 0.14, 1.2), (0, TOP + 0.05, -HZ - 0.5), cop, bevel=0.03),
              box((1.2, 0.14, 2 * HZ), (HX + 0.5, TOP + 0.05, 0), cop, bevel=0.03),
              box((1.2, 0.14, 2 * HZ), (-HX - 0.5, TOP + 0.05, 0), cop, bevel=0.03)]
    # The deck around the basin, level with the coping.
    apron = M("deck_planks", texture="deck_planks")
    for size, loc in (((2 * HX + 14, TOP + 0.5, 4.0), (0, TOP / 2 - 0.26, HZ + 3.0)),
                      ((2 * HX + 14, TOP + 0.5, 6.0), (0, TOP / 2 - 0.26, -HZ - 4.0)),
                      ((6.0, TOP + 0.5, 2 * HZ + 2), (HX + 4.0, TOP / 2 - 0.26, 0)),
                      ((6.0, TOP + 0.5, 2 * HZ + 2), (-HX - 4.0, TOP / 2 - 0.26, 0))):
        p = box(size, loc, apron)
        p.uv_metres = 2.0
        parts.append(p)
    node("pool_basin", parts)


@model("level_ladder")
def level_ladder():
    """The ladder inside a cleaning level's pool, against the right wall: the obstacle's box
    is 1 x 1.2 x 1.6 centred at the origin; the rails rise to the coping (y = +1.4)."""
    steel, tread = M("chrome", "chrome"), M("step_tread", "white")
    parts = []
    for z in (-0.6, 0.6):
        parts += tube([(0.45, 1.6, z), (0.3, 1.75, z), (-0.05, 1.55, z), (-0.1, -0.55, z)], 0.07, steel, sides=6)
        parts.append(box((0.3, 0.1, 0.3), (-0.1, -0.57, z), M("steel", "steel")))
    for k in range(4):
        parts.append(box((0.35, 0.07, 1.15), (-0.1, -0.3 + 0.45 * k, 0), tread))
    node("level_ladder", parts)


@model("level_steps")
def level_steps():
    """Steps inside a cleaning level's pool against the left wall, in the obstacle's box
    1 x 1.2 x 1.6 centred at the origin, stepping down toward +x."""
    white, band = M("steps", "white"), M("pool_band", "pool_blue")
    parts = []
    for k in range(3):
        top = 1.2 - 0.4 * k
        x0 = -0.5 + k * 1.0 / 3
        parts.append(box((1.0 / 3, top, 1.6), (x0 + 1.0 / 6, -0.6 + top / 2, 0), white, bevel=0.02))
        parts.append(box((0.06, 0.02, 1.6), (x0 + 1.0 / 3 - 0.03, -0.6 + top - 0.005, 0), band))
    node("level_steps", parts)


# ---------------------------------------------------------------- dirt and the fish
# A dirt item lies down when its level turns it 90 degrees about z: its length is along y
# and, for the leaf, its thin side along x (which ends up vertical). Origin at its centre.

@model("dirt_leaf")
def dirt_leaf():
    """A leaf 0.5 long and 0.3 wide (the item's capsule)."""
    blade = [(0.0, 0.25), (0.1, 0.16), (0.14, 0.02), (0.1, -0.12), (0.0, -0.2), (-0.1, -0.12), (-0.14, 0.02),
             (-0.1, 0.16)]
    parts = [prism(blade, 0.035, (0, 0, 0), M("leaf_blade", "autumn"), rot=(("y", 90),)),
             box((0.05, 0.42, 0.03), (0, -0.02, 0), M("leaf_rib", "bark"))]
    node("dirt_leaf", parts)


@model("dirt_bottle")
def dirt_bottle():
    """A glass bottle 0.7 long, 0.34 across."""
    glass = M("bottle_glass", "bottle")
    parts = [cyl(0.16, 0.4, (0, -0.12, 0), glass, sides=10, bevel=0.03),
             cyl(0.16, 0.12, (0, 0.14, 0), glass, sides=10, radius2=0.07),
             cyl(0.065, 0.12, (0, 0.26, 0), glass, sides=8),
             cyl(0.075, 0.05, (0, 0.33, 0), M("bottle_cap", "cherry"), sides=8),
             cyl(0.165, 0.16, (0, -0.1, 0), M("label", "cream"), sides=10)]
    node("dirt_bottle", parts)


@model("dirt_can")
def dirt_can():
    """A soda can 0.55 long, 0.4 across."""
    parts = [cyl(0.19, 0.44, (0, 0, 0), M("can", "cherry"), sides=12),
             cyl(0.17, 0.05, (0, 0.245, 0), M("can_rim", "chrome"), sides=12),
             cyl(0.17, 0.05, (0, -0.245, 0), M("can_rim", "chrome"), sides=12),
             cyl(0.195, 0.1, (0, 0.02, 0), M("can_band", "white"), sides=12)]
    node("dirt_can", parts)


@model("dirt_rock")
def dirt_rock():
    """A rock 0.6 across; its template scales it 0.6 (a mesh collider takes the scale), so the
    model is divided by it."""
    parts = [wobble(sphere(0.33, (0, 0, 0), M("rock", "rock"), scale=(1.0, 0.92, 1.0), subdiv=1), 0.03, 11),
             wobble(sphere(0.12, (0.14, 0.15, -0.05), M("moss", "lime"), scale=(1, 0.4, 1), subdiv=1), 0.02, 3)]
    node("dirt_rock", fit(parts, (0.6, 0.6, 0.6)))


@model("fish")
def fish():
    """The golden fish, 0.9 long along x: head at -x, tail fin at +x (the item's capsule lies
    along x). Origin at its centre."""
    gold, fin = M("fish_gold", "gold"), M("fish_fin", "tangerine")
    parts = [sphere(0.5, (0, 0, 0), gold, scale=(0.72, 0.42, 0.3), subdiv=2),
             prism([(0.3, 0.0), (0.55, 0.22), (0.5, 0.0), (0.55, -0.22)], 0.05, (0, 0, 0), fin),
             prism([(-0.1, 0.18), (0.1, 0.3), (0.15, 0.16)], 0.04, (0, 0, 0), fin),
             sphere(0.06, (-0.24, 0.05, 0.13), M("white", "white"), subdiv=1),
             sphere(0.06, (-0.24, 0.05, -0.13), M("white", "white"), subdiv=1),
             sphere(0.035, (-0.27, 0.05, 0.16), M("ink", "ink"), subdiv=0),
             sphere(0.035, (-0.27, 0.05, -0.16), M("ink", "ink"), subdiv=0)]
    node("fish", parts)


# ---------------------------------------------------------------- the robot

@model("robot_base")
def robot_base():
    """The robot's body, 1.3 x 0.6 x 1.1; origin at the body's centre (the robot object's
    origin, 0.55 above the pool floor). White paint takes the level's tint."""
    paint, dark, light = M("robot_paint", "white"), M("robot_trim", "graphite"), M("robot_light", "aqua")
    parts = [box((1.3, 0.6, 1.1), (0, 0, 0), paint, bevel=0.14, segments=2),
             box((1.34, 0.12, 1.14), (0, -0.18, 0), dark, bevel=0.04),
             box((0.5, 0.22, 0.5), (0, 0.32, 0), dark, bevel=0.05),
             cyl(0.07, 0.04, (0.45, 0.05, 0.56), light, rot=(("x", 90),), sides=8),
             cyl(0.07, 0.04, (-0.45, 0.05, 0.56), light, rot=(("x", 90),), sides=8)]
    node("robot_base", parts)


@model("robot_leg")
def robot_leg():
    """A leg with its foot, 0.18 across and 0.5 tall; origin at its centre."""
    node("robot_leg", [cyl(0.08, 0.5, (0, 0.02, 0), M("robot_trim", "graphite"), sides=8),
                       cyl(0.14, 0.1, (0, -0.2, 0), M("robot_foot", "ink"), sides=10, bevel=0.02)])


@model("robot_joint")
def robot_joint():
    """The hub at each joint of the arm; origin at the joint."""
    node("robot_joint", [sphere(0.2, (0, 0, 0), M("robot_trim", "graphite"), subdiv=1),
                         cyl(0.13, 0.46, (0, 0, 0), M("robot_light", "sun"), rot=(("z", 90),), sides=10)])


@model("robot_arm_segment")
def robot_arm_segment():
    """One arm segment: 0.24 x 0.24 across, 1 m along +z from its joint (the layout stretches it)."""
    node("robot_arm_segment", [box((0.24, 0.24, 1.0), (0, 0, 0.5), M("robot_arm", "white"), bevel=0.05),
                               box((0.26, 0.06, 0.9), (0, 0.0, 0.5), M("robot_arm_stripe", "navy"))])


@model("robot_head")
def robot_head():
    """The robot's head by level, nodes head_0..head_3, each with its origin at the neck."""
    shell, ink, eye = M("head_shell", "white"), M("head_visor", "navy"), M("head_eye", "aqua_light")
    accents = ["sun", "tangerine", "coral", "cherry"]
    for lv in range(4):
        acc = M(f"head_accent_{lv}", accents[lv])
        s = 0.42 + 0.05 * lv
        parts = [box((s * 1.2, s, s), (0, s / 2, 0), shell, bevel=0.08 + 0.02 * lv, segments=2),
                 box((s * 1.0, s * 0.42, 0.04), (0, s * 0.55, s / 2), ink, bevel=0.02),
                 cyl(0.07, 0.1, (0, 0.04, 0), ink, sides=8)]
        eyes = 1 if lv == 0 else 2
        for k in range(eyes):
            x = 0 if eyes == 1 else (-0.12 - 0.01 * lv if k == 0 else 0.12 + 0.01 * lv)
            parts.append(cyl(0.06 + 0.005 * lv, 0.03, (x, s * 0.55, s / 2 + 0.03), eye, rot=(("x", 90),), sides=10))
        if lv >= 1:
            parts += [cyl(0.02, 0.25, (0, s + 0.12, 0), ink, sides=6), sphere(0.06, (0, s + 0.26, 0), acc, subdiv=1)]
        if lv >= 2:
            for x in (-1, 1):
                parts.append(cyl(0.1, 0.08, (x * (s * 0.6 + 0.04), s * 0.5, 0), acc, rot=(("z", 90),), sides=10))
        if lv >= 3:
            for k in range(5):
                parts.append(cyl(0.05, 0.14, (-0.2 + 0.1 * k, s + 0.05, -0.1), M("gold", "gold"), sides=4,
                                 radius2=0.0))
        parts.append(box((s * 1.22, 0.06, s * 1.02), (0, s * 0.15, 0), acc))
        node(f"head_{lv}", parts)


@model("magnet")
def magnet():
    """The magnet heads on the arm's end, nodes magnet_0..magnet_2 and magnet_gold (the golden
    look of the strongest); each about 0.9 across and 0.7 tall, origin at its centre, the
    poles pointing down to the floor."""
    # The classic red horseshoe first, then blue, then violet with coils.
    looks = [("magnet_0", "cherry"), ("magnet_1", "royal"), ("magnet_2", "violet"), ("magnet_gold", "gold")]
    for name, colour in looks:
        body, tips = M(f"{name}_body", colour), M("magnet_tips", "chrome")
        big = name in ("magnet_2", "magnet_gold")
        r = 0.34 if big else 0.3
        parts = [torus(r, 0.12, (0, 0.02, 0), body, rot=(("x", -90),), seg=10, ring=6, arc=180),
                 box((0.24, 0.22, 0.24), (r, -0.16, 0), body),
                 box((0.24, 0.22, 0.24), (-r, -0.16, 0), body),
                 box((0.25, 0.1, 0.25), (r, -0.3, 0), tips),
                 box((0.25, 0.1, 0.25), (-r, -0.3, 0), tips),
                 cyl(0.06, 0.2, (0, 0.4, 0), M("magnet_mount", "graphite"), sides=8)]
        if big:
            coil = M(f"{name}_coil", "cherry" if name == "magnet_2" else "sun")
            parts += [box((0.27, 0.07, 0.27), (r, -0.1, 0), coil), box((0.27, 0.07, 0.27), (-r, -0.1, 0), coil)]
        node(name, parts)
