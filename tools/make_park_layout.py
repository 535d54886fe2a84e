#!/usr/bin/env python3
"""Writes the park: assets/layout/park.json (the world, the cameras and the
HUD) and assets/templates/Park.json (bags, money, customers, popups).

The park is laid out on the ground plane, x to the right of the screen and z
up it: the character starts near the bottom between the two upgrade stations,
the shredder stands on the left, the ticket desk on the right, and the four
pools stand in a row at the top, each with its pump machine, pickup area and
(pools 1-3) locked station in front of it. Run it again after changing a value.
"""
import json
import math
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
LAYOUT = ROOT / "assets" / "layout" / "park.json"
TEMPLATES = ROOT / "assets" / "templates" / "Park.json"

# --- geometry (metres) ---
POOL_X = [-24.0, -8.0, 8.0, 24.0]
POOL_Z = 35.0  # the pools' stations a short walk above the shredder and the desk
POOL_W, POOL_D = 12.0, 16.0  # outer size of a pool's rim
RIM_H = 1.0  # the water's surface is at the rim's top
LANE_Z = 18.5  # customers walk along this line to the pools
PARK_X = (-36.0, 36.0)
PARK_Z = (-8.0, 52.0)
CHARACTER_START = (0.0, 0.0, 3.0)
SHREDDER = (-9.0, 0.0, 10.0)
SHREDDER_PILE = (-10.25, 0.0, 4.0)
QUEUE = (9.0, 0.0, 10.0)  # the desk's front slot
DESK_PILE = (11.75, 0.0, 8.25)
PLAYER_UPGRADES = (-5.0, 0.0, -2.0)
ROBOT_UPGRADES = (5.0, 0.0, -2.0)
LEVEL_MANAGER = (0.0, -60.0, 0.0)  # the cleaning levels are built under the park
# Pools that are only for looking at (water wherever the camera is): centre, scale of the pool
# model (12 x 1 x 16 m at scale 1). The character walks around them.
SPLASH_POOL = ((0.0, 11.0), (0.7, 0.6, 0.38))  # between the shredder and the desk
LAGOON = ((-25.0, 5.0), (0.8, 0.6, 0.62))  # bottom left, with the slide tower
KIDDIE_POOL = ((23.5, 6.0), (0.55, 0.5, 0.6))  # bottom right, by the changing huts
# --- cameras ---
# The park is seen close, as on a phone held upright: the character about a tenth of the
# screen's height, a little above the middle so that the station panels (lower part of the
# screen) leave it in sight. CameraFraming (on the main camera) sets the lens around that.
META_CAM_PITCH = 48.0
META_CAM_DISTANCE = 28.0
PARK_FOV = 35.0
POOL_CAM = (0.0, -37.0, -14.0)
POOL_CAM_PITCH = 70.0

# --- per pool ---
ITEM_VALUE = [3, 5, 8, 12]  # dirt value of one item
MAX_VACCUM_LEVEL = [3, 3, 3, 3]
MAX_POWER_LEVEL = [1, 1, 2, 2]
SWIM_TIME = [(6.0, 10.0), (7.0, 12.0), (8.0, 13.0), (9.0, 14.0)]
SLOTS = 6

# --- colours ---
DECK = "#f3efe6"
LAWN = "#8fcf6a"
WATER_CLEAN = "#2ec4d6"
WATER_DIRTY = "#756333"  # the cleaning level's dirty water: brown and cloudy
RIM = "#ffffff"
BAG = "#1d1d1f"
MONEY = "#2fb34a"
PUMP = "#2f6fd6"
LOCK = "#ffc531"
SHREDDER_BODY = "#5c636e"
DESK = "#ff8c42"
ARROW = "#ff3b5c"
INK = "#163a5f"  # HUD text straight on the deck or the water, where white would not read


def obj(name, pos=None, comps=None, children=None, tag=None, active=None, rot=None, scale=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    if pos is not None:
        o["position"] = [round(v, 3) for v in pos]
    if rot is not None:
        o["rotation"] = list(rot)
    if scale is not None:
        o["scale"] = list(scale)
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def mesh(shape, colour, **kw):
    c = {"type": "MeshRenderer", "shape": shape, "colour": colour}
    c.update(kw)
    return c


def visual(name, shape, colour, pos, scale, rot=None, active=None, **kw):
    return obj(name, pos, [mesh(shape, colour, **kw)], rot=rot, scale=scale, active=active)


def plane_scale(width, depth):
    """The plane shape is 10 x 10 m: the scale that makes it width x depth."""
    return (width / 10, 1, depth / 10)


def box_solid(size, centre=(0, 0, 0)):
    return {"type": "BoxCollider", "size": list(size), "center": list(centre)}


def box_trigger(size, centre=(0, 0, 0)):
    return {"type": "BoxCollider", "isTrigger": True, "size": list(size), "center": list(centre)}


def sphere_trigger(radius, centre=(0, 1, 0)):
    return {"type": "SphereCollider", "isTrigger": True, "radius": radius, "center": list(centre)}


def call(method, arg=None, target="/HUD", component="UIController"):
    c = {"target": target, "component": component, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def arrow(name, pos):
    """A guide arrow above a station, hidden until the tutorial shows it; it bounces so the eye
    finds it."""
    return obj(name, pos, active=False, children=[
        obj("Bounce", None, [{"type": "GuideBob", "height": 0.7, "period": 0.8}], children=[
            model_visual("Arrow", "arrow", (0, -0.4, 0)),
        ]),
    ])


def add(p, q):
    return tuple(a + b for a, b in zip(p, q))


# --- models (tools/art): renderers that draw a model of assets/models/ ---

def model_visual(name, model, pos=(0, 0, 0), rot=None, active=None, colour="#ffffff", **kw):
    """A child drawing `model` at its own size (scale 1), origin at its base unless the
    model says otherwise; the primitives it replaces stay out of the layout."""
    return obj(name, pos, [dict({"type": "MeshRenderer", "model": model, "colour": colour}, **kw)], rot=rot,
               active=active)


def model_mesh(shape, model, colour="#ffffff", **kw):
    """A renderer for a template's own object, whose scale sizes its collider: `shape` stays
    for the mesh collider, `model` (made for that scale) is what is drawn."""
    return dict(mesh(shape, colour, model=model), **kw)


def water_plane(name, centre_y, size):
    """A clear water surface (see-through, glittering), drawn as the park's pools draw theirs."""
    return visual(name, "plane", WATER_CLEAN + "c0", (0, centre_y, 0), plane_scale(*size), water=True, sparkle=1.0,
                  castShadows=False)


def swimmer(name, pos, shirt, skin, yaw=0):
    """A bather afloat in a ring, bobbing: drawn only (the park's customers are the live ones)."""
    return obj(name, pos, [{"type": "GuideBob", "height": 0.12, "period": 1.6 + (yaw % 7) * 0.1}],
               rot=(0, yaw, 0), children=[
                   obj("Figure", (0, -0.75, 0), [{"type": "MeshRenderer", "model": "customer", "colour": "#ffffff"}]),
                   model_visual("Ring", "swim_ring", (0, 0.0, 0), colour=shirt),
               ])


def floater(name, model, pos, yaw=0, colour="#ffffff", period=2.0):
    return obj(name, pos, [{"type": "GuideBob", "height": 0.1, "period": period}], rot=(0, yaw, 0),
               children=[model_visual("Toy", model, colour=colour)])


def show_pool(name, centre, scale, extras):
    """A pool for looking at: the pool model scaled, its water, a collider the character walks
    around, and what floats or swims in it."""
    (x, z), (sx, sy, sz) = centre, scale
    w, d, h = POOL_W * sx, POOL_D * sz, RIM_H * sy
    return obj(name, (x, 0, z), [box_solid((w, 1.0, d), (0, 0.5, 0))], children=[
        obj("Rim", None, [{"type": "MeshRenderer", "model": "pool", "colour": "#ffffff"}], scale=(sx, sy, sz)),
        water_plane("Water", h + 0.005, (w - 1.2 * sx, d - 1.2 * sz)),
    ] + [dict(e, position=[round(e["position"][0], 3), round(h + e["position"][1], 3), round(e["position"][2], 3)])
         for e in extras])


def show_pools():
    (sx0, sz0), _ = SPLASH_POOL
    looks = [("#3a86ff", "#f1c27d"), ("#ff006e", "#8d5524"), ("#8338ec", "#e0ac69"), ("#ff8c42", "#f6c89f")]
    splash = show_pool("SplashPool", *SPLASH_POOL, [
        swimmer("Swimmer0", (-1.6, 0.0, -0.8), *looks[0], 30),
        swimmer("Swimmer1", (1.8, 0.0, 1.0), *looks[1], 200),
        floater("Duck", "inflatable", (0.6, 0.0, -1.6), 120),
        floater("Ball", "beach_ball", (-2.4, 0.2, 1.6), period=1.4),
    ])
    lagoon = show_pool("Lagoon", *LAGOON, [
        swimmer("Swimmer0", (-2.0, 0.0, -2.5), *looks[2], 60),
        swimmer("Swimmer1", (1.2, 0.0, 3.0), *looks[3], 250),
        swimmer("Swimmer2", (-1.0, 0.0, 1.5), *looks[0], 150),
        floater("Duck", "inflatable", (2.2, 0.0, -1.0), 300, period=2.4),
        floater("Ball", "beach_ball", (-2.8, 0.2, 4.0), period=1.2),
    ])
    kiddie = show_pool("KiddiePool", *KIDDIE_POOL, [
        swimmer("Swimmer0", (-1.0, 0.0, -1.5), *looks[1], 80),
        swimmer("Swimmer1", (1.2, 0.0, 2.0), *looks[2], 220),
        floater("Duck", "inflatable", (1.0, 0.0, -2.6), 20, period=2.2),
        floater("Ball", "beach_ball", (-1.6, 0.2, 2.8), period=1.6),
    ])
    (lx, lz), _ = LAGOON
    # The tower beside the lagoon, its slides coming down into the water (+x once turned).
    tower = obj("SlideTower", (lx - 7.5, 0, lz + 0.5), [box_solid((2.8, 2.0, 2.8), (0, 1.0, 0))], rot=(0, 90, 0),
                children=[model_visual("Slide", "water_slide")])
    return obj("ShowPools", None, children=[splash, lagoon, kiddie, tower])


def decor():
    """What makes it a water park: paths along the customers' walks, loungers and umbrellas by
    the pools, planting between the stations, huts, palms on the lawn beyond the hedges. Drawn
    only: nothing here collides (the show pools, which do, are apart)."""
    kids = []
    k = 0

    def put(model, pos, yaw=0):
        nonlocal k
        kids.append(model_visual(f"{model}{k}", model, pos, rot=(0, yaw, 0) if yaw else None))
        k += 1

    # The walk from the desk to the lane, along the lane, and up to each pool's side.
    for z in range(12, int(LANE_Z), 2):
        put("path_tile", (QUEUE[0] - 1.5, 0.005, z + 1))
    for x in range(-18, 32, 2):
        put("path_tile", (x + 1, 0.005, LANE_Z))
    for px in POOL_X:
        for z in range(int(LANE_Z) + 2, int(POOL_Z - 6) + 1, 2):
            put("path_tile", (px + POOL_W / 2 + 2.0, 0.005, z))
    # Loungers and umbrellas on the strip above the pools.
    for px in POOL_X:
        for dx in (-3.0, 0.0, 3.0):
            put("lounger", (px + dx, 0, POOL_Z + POOL_D / 2 + 2.0), 180)
        put("umbrella", (px + 1.5, 0, POOL_Z + POOL_D / 2 + 2.0))
    # Around the show pools.
    (lx, lz), (lsx, _, lsz) = LAGOON
    for dz in (-3.0, 0.0, 3.0):
        put("lounger", (lx + POOL_W * lsx / 2 + 1.6, 0, lz + dz), -90)
    put("umbrella", (lx + POOL_W * lsx / 2 + 1.8, 0, lz + 4.6))
    (kx, kz), (ksx, _, ksz) = KIDDIE_POOL
    for dz in (-2.0, 1.0):
        put("lounger", (kx - POOL_W * ksx / 2 - 1.6, 0, kz + dz), 90)
    put("umbrella", (kx - POOL_W * ksx / 2 - 1.8, 0, kz + 3.2))
    put("changing_hut", (PARK_X[1] - 1.5, 0, kz + 9.0), -90)
    put("changing_hut", (PARK_X[1] - 1.5, 0, kz - 3.0), -90)
    (sx, sz), (ssx, _, ssz) = SPLASH_POOL
    put("umbrella", (sx - POOL_W * ssx / 2 - 0.9, 0, sz + POOL_D * ssz / 2 + 0.6))
    put("umbrella", (sx + POOL_W * ssx / 2 + 0.9, 0, sz + POOL_D * ssz / 2 + 0.6))
    # Planting: beds between the pools, by the lane's ends and along the park's sides.
    for gx in (-16.0, 0.0, 16.0):
        put("flower_bed", (gx, 0, POOL_Z + 4.0), 90)
        put("palm_tree", (gx, 0, POOL_Z + 8.5), (int(gx) * 31) % 360)
    for (x, z, yaw) in ((-15.0, 12.0, 90), (16.0, 14.5, 90), (-4.5, 0.5, 0), (4.5, 0.5, 0), (-20.0, 13.0, 0),
                        (27.0, 14.0, 0), (-32.0, 14.0, 90), (-32.0, 30.0, 90), (33.5, 28.0, 90)):
        put("flower_bed", (x, 0, z), yaw)
    for (x, z) in ((-34.0, 20.0), (34.0, 20.0), (-34.0, 36.0), (34.0, 40.0)):
        put("palm_tree", (x, 0, z), (int(x * 7 + z * 13)) % 360)
    # Palms on the lawn around the park.
    for z in range(-6, 56, 9):
        put("palm_tree", (PARK_X[0] - 3.5, 0, z), (z * 37) % 360)
        put("palm_tree", (PARK_X[1] + 3.5, 0, z + 4), (z * 53) % 360)
    for x in range(-30, 36, 12):
        put("palm_tree", (x, 0, PARK_Z[1] + 4.0), (x * 29) % 360)
    # None below the park: the camera looks over that side.
    return obj("Decor", None, children=kids)


def hedge_run(length, along_x):
    """Hedge segments, 2 m each, filling a wall `length` long, centred on it."""
    n = max(1, int(round(length / 2)))
    out = []
    for k in range(n):
        d = -length / 2 + (k + 0.5) * length / n
        pos = (d, 0, 0) if along_x else (0, 0, d)
        out.append(model_visual(f"Hedge{k}", "hedge", pos, rot=None if along_x else (0, 90, 0)))
    return out
# --- end of models ---


# ---------------------------------------------------------------- the world

def pool(i):
    px = POOL_X[i]
    half_w, half_d = POOL_W / 2, POOL_D / 2
    slots = []
    for s in range(SLOTS):
        col, row = s % 2, s // 2
        x = -2.5 + 5.0 * col
        z = -5.0 + 5.0 * row
        slots.append(obj(f"Slot{s}", (x, RIM_H - 0.25, z), [{"type": "PosInsidePoolController"}],
                         rot=(0, 180 if col else 0, 0)))
    # From the desk to the pool's right side; the last point is the edge
    # customers jump from.
    path = [(QUEUE[0] - 1.5, 0, QUEUE[2] + 1.5), (QUEUE[0] - 1.5, 0, LANE_Z),
            (px + half_w + 2.0, 0, LANE_Z), (px + half_w + 2.0, 0, POOL_Z - 6.0)]
    path_children = [obj(f"P{k}", (x - px, y, z - POOL_Z)) for k, (x, y, z) in enumerate(path)]
    dirt = [model_visual(f"Dirt{k}", "debris", (x, RIM_H + 0.03, z), rot=(0, r, 0))
            for k, (x, z, r) in enumerate([(-3, -4, 20), (2, -1, 70), (-1, 3, 10), (3, 5, 45), (-3.5, 6, 80)])]
    body = obj("Body", None, [box_solid((POOL_W, RIM_H, POOL_D), (0, RIM_H / 2, 0))], children=[
        model_visual("Rim", "pool"),
        # See-through, so the tiled basin of the pool model shows under clean water.
        visual("CleanWater", "plane", WATER_CLEAN + "c0", (0, RIM_H + 0.005, 0), plane_scale(POOL_W - 1.2, POOL_D - 1.2),
               water=True, sparkle=1.0, castShadows=False),
        obj("DirtyWater", None, children=[
            visual("Water", "plane", WATER_DIRTY + "c8", (0, RIM_H + 0.006, 0), plane_scale(POOL_W - 1.2, POOL_D - 1.2),
                   water=True, castShadows=False),
        ] + dirt),
    ] + ([] if i == 0 else [
        # Pool 0 is never bought, so it has no unlock show.
        obj("UnlockShow", (0, RIM_H, 0), [{
            "type": "AnimateCamOnUnlock", "waitForAnimation": 1.0, "waitForReset": 1.5, "fisrtOpenLockId": i,
            "particlesToShow": ["Confetti"], "uiToShow": ["Sign"]}], children=[
            obj("Confetti", (0, 1, 0), [{"type": "ParticleEffect", "duration": 0.6, "loop": False,
                                         "playOnAwake": False, "emissionRate": 80, "lifetime": 1.2,
                                         "startSpeed": 6, "startSize": 0.3, "colour": "#ffd23f",
                                         "gravity": 0.6}]),
            model_visual("Sign", "pool_sign", (0, 2.5, -half_d), active=False),
        ]),
    ]))
    magic = obj("MagicParticles", (0, RIM_H + 0.5, 0), [{
        "type": "ParticleEffect", "loop": True, "playOnAwake": True, "emissionRate": 12, "lifetime": 1.5,
        "startSpeed": 1.5, "startSize": 0.25, "colour": "#fff3a0", "gravity": -0.1}], active=False)
    poof = obj("CloudPoof", None, [{"type": "ParticleEffect", "duration": 0.3, "loop": False, "playOnAwake": False,
                                    "emissionRate": 120, "lifetime": 0.8, "startSpeed": 3, "startSize": 0.6,
                                    "colour": "#ffffff", "gravity": -0.2}])
    pump_pos = (px - 3.5, 0, POOL_Z - half_d - 2.5)
    poof["position"] = [pump_pos[0] - px, 1.0, pump_pos[2] - POOL_Z]
    show_locked = [f"/LockedItem{i}", f"/LockedSite{i}", f"/HUD/CommonPanel/LockPrices/LockPrice{i}"] if i > 0 else []
    # Pool 0 is open from the start (the queue unlocks it at the first launch,
    # possibly after the pools have shown their looks), so it has no locked look.
    hide_locked = ["Body", f"/PumpMachine{i}", f"/PickupArea{i}", f"/PickupMat{i}"] if i > 0 else []
    comp = {
        "type": "PoolController", "ID": i, "initialItemValue": ITEM_VALUE[i], "timeTorReachPool": 5.0,
        "minTimeOfBotInPool": SWIM_TIME[i][0], "maxTimeOfBotInPool": SWIM_TIME[i][1],
        "playerPosNearPool": "PlayerSpot", "maxNumberOfBotsToDirtyPool": 10,
        "posInsidePoolList": [f"Slots/Slot{s}" for s in range(SLOTS)],
        "objectsInDirtyPoolList": ["Body/DirtyWater"], "objectsInCleanPoolList": ["Body/CleanWater"],
        "pumpMachineObjectList": [f"/PumpMachine{i}"], "pathPoolParent": "Path",
        "itemsToShowUnlockList": show_locked, "itemsToHideUnlockList": hide_locked,
        "magicParticles": "MagicParticles", "cloudPoofParticle": "CloudPoof",
        "useMoneyBag": i in (1, 2),
    }
    if i in (1, 2):
        comp["MoneyBag"] = f"/MoneyBag{i}"
    spot = (pump_pos[0] - px, 0, pump_pos[2] - 2.2 - POOL_Z)
    return obj(f"Pool{i}", (px, 0, POOL_Z), [comp], children=[
        body, obj("Slots", None, children=slots), obj("Path", None, children=path_children),
        obj("PlayerSpot", spot), magic, poof,
        # Where the start screen looks: the pool's near half, its stations below it in sight.
        obj("TitleSpot", (0, 0, -3.0)),
    ])


def pump_machine(i):
    px = POOL_X[i]
    pos = (px - 3.5, 0, POOL_Z - POOL_D / 2 - 2.5)
    return obj(f"PumpMachine{i}", pos, [
        {"type": "PumpMachineController", "ID": i, "maxVaccumLevel": MAX_VACCUM_LEVEL[i],
         "maxPowerLevel": MAX_POWER_LEVEL[i], "thisPickUpArea": f"/PickupArea{i}", "sitPosTransform": "Seat"},
        sphere_trigger(1.5),
    ], tag="PumpMachine", children=[
        model_visual("Machine", "pump_machine"),
        model_visual("Hose", "pump_hose"),
        obj("Seat", (0, 0.1, -0.6)),
        obj("Spout", (3.5, 2.0, 0.6)),
    ])


def pickup_area(i):
    px = POOL_X[i]
    pos = (px + 1.5, 0, POOL_Z - POOL_D / 2 - 3.5)
    # The bags are this object's children; its decoration is a separate mat.
    return obj(f"PickupArea{i}", pos, [
        {"type": "PickUpArea", "thisPumpMachineController": f"/PumpMachine{i}",
         "trashObject": {"template": "TrashBag"}, "mainJumpTransform": f"/PumpMachine{i}/Spout"},
        box_trigger((4.5, 2.0, 3.5), (1.25, 1.0, 0.5)),
    ], tag="PickupArea")


def pickup_mat(i):
    px = POOL_X[i]
    return model_visual(f"PickupMat{i}", "pickup_mat", (px + 2.75, 0.0, POOL_Z - POOL_D / 2 - 3.0))


def locked_item(i):
    px = POOL_X[i]
    return obj(f"LockedItem{i}", (px, 0, POOL_Z - POOL_D / 2 - 2.5), [
        {"type": "LockedItem", "poolController": f"/Pool{i}", "moneyTMPRO": f"/HUD/CommonPanel/LockPrices/LockPrice{i}/Amount",
         "moneyLandingTransform": "Landing", "_sphereCollider": ".", "priceOfPool": 0},
        sphere_trigger(1.6),
    ], tag="LockedItem", children=[
        model_visual("Pad", "lock_pad"),
        obj("Landing", (0, 0.2, 0)),
    ])


def locked_site(i):
    """The site's fence stops the character while the pool is locked: the site is in the pool's
    locked list, so its colliders go with it when the pool opens."""
    px = POOL_X[i]
    w, d, t, h = POOL_W, POOL_D, 0.3, 1.2
    fences = [("FenceLeft", (-w / 2, 0, 0), (t, h, d + t)), ("FenceRight", (w / 2, 0, 0), (t, h, d + t)),
              ("FenceFront", (0, 0, -d / 2), (w + t, h, t)), ("FenceBack", (0, 0, d / 2), (w + t, h, t))]
    return obj(f"LockedSite{i}", (px, 0, POOL_Z), children=[
        model_visual("Site", "locked_site"),
    ] + [obj(n, p, [box_solid(s, (0, h / 2, 0))]) for n, p, s in fences])


def money_bag(i):
    px = POOL_X[i]
    return obj(f"MoneyBag{i}", (px, 0, LANE_Z + 1.5), [
        {"type": "MoneyBagController", "poolController": f"/Pool{i}"}, sphere_trigger(1.2, (0, 0.8, 0)),
    ], tag="MoneyBag", active=False, children=[
        model_visual("Sack", "money_bag"),
    ])


def money_pile(name, pos):
    return obj(name, pos, [
        {"type": "MoneyCollector", "MoneyPrefab": {"template": "MoneyItem"}, "moneyParentName": name},
        box_trigger((4.5, 2.0, 3.5), (1.25, 1.0, 0.5)),
    ], tag="MoneyCollector")


def walls():
    (x0, x1), (z0, z1) = PARK_X, PARK_Z
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    w, d = x1 - x0, z1 - z0
    parts = [("WallLeft", (x0 - 0.5, 0, cz), (1, 2, d + 2)), ("WallRight", (x1 + 0.5, 0, cz), (1, 2, d + 2)),
             ("WallBottom", (cx, 0, z0 - 0.5), (w + 2, 2, 1)), ("WallTop", (cx, 0, z1 + 0.5), (w + 2, 2, 1))]
    return obj("Walls", None, children=[
        obj(n, p, [box_solid(s, (0, 1, 0))], children=hedge_run(max(s[0], s[2]), s[0] > s[2]))
        for n, p, s in parts])


def character():
    return obj("Character", CHARACTER_START, [
        {"type": "CharacterMover", "radius": 0.45, "height": 1.8},
        {"type": "Animator"},
        {"type": "FigureRenderer", "model": "character", "bodyColour": "#ff6b35", "bottomColour": "#163a5f",
         "hairColour": "#8a5a2b", "height": 2.0, "walkParameter": "InputMagnitude",
         "holdParameter": "Holding", "sitParameter": "sitBool"},
        {"type": "CharacterControl", "flotingJoystick": "/HUD/Joystick", "_controller": ".",
         "_characterAnimator": ".", "camTransform": "/MetaCamRig", "mainCamTransform": "/Main Camera",
         "startPosTransform": "/StartPos", "footstepParticle": "Footsteps", "gatherPoint": "GatherPoint",
         "distanceBetweenObjectsUpward": 0.6, "stackBehind": 0.75, "moneyCollectorItem": {"template": "MoneyItem"},
         "moneyForAnimPrefab": {"template": "MoneyNote"}, "shredderParticleSystem": "/Shredder/ShredBurst",
         "canColliderWithTrashHolder": False, "canColliderWithShredder": False,
         "canColliderWithMoneyCollector": False, "canCollideWithLockedItem": False,
         "canColliderWithVaccum": False, "canColliderWithUpgrades": False},
        {"type": "PlayerController", "movementSpeedX": 4, "movementSpeedY": 4, "floatingJoystick": "/HUD/Joystick",
         "normalPlayCameraController": "/PoolCamRig",
         "robotControllersList": [{"template": f"Robot{k}"} for k in range(4)],
         "MagnetsList": [{"template": f"MagnetHead{k}"} for k in range(3)]},
    ], tag="Player", children=[
        # The stack's foot at the hands; it is carried beyond the character as the camera sees it.
        obj("GatherPoint", (0, 0.95, 0.55)),
        obj("PlusOne", (0, 2.4, 0)),
        obj("Footsteps", (0, 0.05, -0.2), [{"type": "ParticleEffect", "loop": True, "playOnAwake": False,
                                           "emissionRate": 14, "lifetime": 0.5, "startSpeed": 0.6,
                                           "startSize": 0.25, "colour": "#e6ddc8", "gravity": -0.05}]),
    ])


def shredder():
    return obj("Shredder", SHREDDER, [
        {"type": "ShredderController", "targetTransform": "Mouth", "_moneyCollector": "/ShredderMoneyPile",
         "shapeTransform": "Body"},
        box_trigger((5.0, 2.0, 5.0), (0, 1.0, 0)),
    ], tag="Shredder", children=[
        obj("Body", (0, 0, 0), children=[
            model_visual("Case", "shredder"),
        ]),
        obj("Mouth", (0, 1.9, 0)),
        obj("ShredBurst", (0, 1.8, 0), [{"type": "ParticleEffect", "duration": 0.2, "loop": False,
                                         "playOnAwake": False, "emissionRate": 120, "lifetime": 0.6,
                                         "startSpeed": 4, "startSize": 0.2, "colour": "#3a3a3a",
                                         "gravity": 1.0}]),
    ])


def blocks():
    """Solid bodies the character walks around."""
    return obj("Blocks", None, children=[
        obj("ShredderBlock", SHREDDER, [box_solid((2.2, 2.0, 2.2), (0, 1.0, 0))]),
        obj("DeskBlock", (QUEUE[0] + 0.5, 0, QUEUE[2] + 1.4), [box_solid((3.4, 2.0, 1.0), (0, 1.0, 0))]),
    ])


def queue():
    return obj("Queue", QUEUE, [
        {"type": "QueueController", "startPointQueueTransform": "Start", "endPointQueueTransform": "End",
         "botPrefab": {"template": "Customer"}, "maxNumberOfBotsInQueue": 5, "distanceBetweenBotsInQueue": 1.5,
         "poolControllerList": [f"/Pool{i}" for i in range(4)], "moneyCollector": "/DeskMoneyPile",
         "waterParksParticles": "/Desk/Sparkles"},
    ], children=[obj("Start", (0, 0, -13.0)), obj("End", (0, 0, 0))])


def desk():
    return obj("Desk", (QUEUE[0] + 0.5, 0, QUEUE[2] + 1.4), children=[
        model_visual("Counter", "ticket_desk"),
        obj("Sparkles", (0, 2.6, 0), [{"type": "ParticleEffect", "loop": True, "playOnAwake": True,
                                       "emissionRate": 10, "lifetime": 1.4, "startSpeed": 1.2,
                                       "startSize": 0.25, "colour": "#fff3a0", "gravity": -0.1}], active=False),
    ])


def stations():
    return [
        obj("PlayerUpgrades", PLAYER_UPGRADES, [sphere_trigger(1.5)], tag="PlayerUpgrades", children=[
            model_visual("Pad", "upgrade_player")]),
        obj("RobotUpgrades", ROBOT_UPGRADES, [sphere_trigger(1.5)], tag="RobotUpgrade", children=[
            model_visual("Pad", "upgrade_robot")]),
    ]


def cam_offset(distance, pitch=None):
    """Where a camera pitched `pitch` degrees down stands to see a point `distance` metres ahead."""
    p = math.radians(META_CAM_PITCH if pitch is None else pitch)
    return (0.0, distance * math.sin(p), -distance * math.cos(p))


META_CAM_OFFSET = cam_offset(META_CAM_DISTANCE)


def cameras():
    # A tour's anchor looks at its point from farther away when there is more to see.
    def above(name, point, distance):
        return obj(name, add(point, cam_offset(distance)), rot=(META_CAM_PITCH, 0, 0))
    start = add(CHARACTER_START, META_CAM_OFFSET)
    framing = {"type": "CameraFraming", "parkFieldOfView": PARK_FOV, "overviewFieldOfView": 62.0, "zoomSeconds": 0.9, "hudTop": 0.1, "bannerBottom": 0.06,
               "followHeight": 0.6, "followLift": 1.0, "lookAhead": 0.2, "maxLead": 1.5, "leadRate": 3.0,
               "shiftRate": 10.0, "parkMin": [PARK_X[0], PARK_Z[0]], "parkMax": [PARK_X[1], PARK_Z[1]],
               "edgeAllowance": 0.5, "poolMargin": 1.2, "poolMinSize": 9.0, "poolEaseRate": 1.5}
    pool0 = (POOL_X[0], 0, POOL_Z)
    return [
        obj("Sun", None, [{"type": "Light", "intensity": 1.0, "ambient": 0.5}], rot=(55, -35, 0)),
        obj("Main Camera", start, [{"type": "Camera", "fieldOfView": PARK_FOV, "nearClip": 0.3, "farClip": 200},
                                   framing], tag="MainCamera", rot=(META_CAM_PITCH, 0, 0)),
        # A tight follow: a quarter of the way in about 0.06 s; the framing adds the lead.
        obj("MetaCamRig", start, [{"type": "CameraFollower", "target": "/Character", "smoothFloat": 5.0,
                                   "xOffset": META_CAM_OFFSET[0], "yOffset": META_CAM_OFFSET[1],
                                   "zOffset": META_CAM_OFFSET[2]},
                                  # The start screen looks at the first pool.
                                  {"type": "TitleShot", "target": "/Pool0/TitleSpot"}],
            rot=(META_CAM_PITCH, 0, 0)),
        # Moved in the fixed steps with the arm it follows, so both are drawn between steps alike.
        obj("PoolCamRig", POOL_CAM, [{"type": "CameraController", "YoffsetWithMagnet": 22.45,
                                      "Type": "FixedUpdate"}], rot=(POOL_CAM_PITCH, 0, 0)),
        obj("TutorialCam", None, children=[
            above("AboveQueue", add(QUEUE, (1.5, 0, -1)), 36),
            above("AbovePoolOne", (POOL_X[1], 0, POOL_Z - 5), 44),
            above("AboveTutorialPool", add(pool0, (0, 0, -4)), 44),
            above("AboveTrashHolder", (POOL_X[0] + 2.75, 0, POOL_Z - POOL_D / 2 - 3.0), 32),
            obj("Anchor", add(CHARACTER_START, META_CAM_OFFSET), rot=(META_CAM_PITCH, 0, 0)),
        ]),
    ]


def arrows():
    up = 3.2
    return obj("Arrows", None, children=[
        arrow("ArrowVaccum", (POOL_X[0] - 3.5, up, POOL_Z - POOL_D / 2 - 2.5)),
        arrow("ArrowTrashHolder", (POOL_X[0] + 2.75, up, POOL_Z - POOL_D / 2 - 3.0)),
        arrow("ArrowShredder", (SHREDDER[0], up + 1, SHREDDER[2])),
        arrow("ArrowMoneyCollector", (SHREDDER_PILE[0] + 1.25, up, SHREDDER_PILE[2] + 0.5)),
        arrow("ArrowPlayerUpgrades", (PLAYER_UPGRADES[0], up, PLAYER_UPGRADES[2])),
        arrow("ArrowRobotUpgrades", (ROBOT_UPGRADES[0], up, ROBOT_UPGRADES[2])),
        arrow("ArrowUnlockPool", (POOL_X[1], up, POOL_Z - POOL_D / 2 - 2.5)),
        arrow("ArrowVacuumPoolOne", (POOL_X[1] - 3.5, up, POOL_Z - POOL_D / 2 - 2.5)),
    ])


def core():
    return [
        obj("GlobalVariables", None, [{"type": "GlobalVariables", "isContinue": False}]),
        obj("Analytics", None, [{"type": "Analytics"}]),
        obj("GameManager", None, [{"type": "GameManager", "vibrationDelay": 0.3, "levelIDFreeRVFish": 2,
                                   "mainCam": "/Main Camera", "normalCamController": "/PoolCamRig",
                                   "metaCamFollower": "/MetaCamRig"}]),
        obj("EconomyController", None, [{"type": "EconomyController"}]),
        obj("SaveManager", None, [{"type": "SaveManager"}]),
        obj("EventsDateTime", None, [{"type": "EventsDateTime"}]),
        obj("VantroAdsManager", None, [{"type": "VantroAdsManager"}]),
        obj("TutorialController", None, [{
            "type": "TutorialController",
            "_camController": "/Main Camera", "tutorialParentCam": "/TutorialCam/Anchor",
            "metaParentCam": "/MetaCamRig", "camAboveQueueTransform": "/TutorialCam/AboveQueue",
            "camAbovePoolOneTransform": "/TutorialCam/AbovePoolOne",
            "camAboveTutorialPool": "/TutorialCam/AboveTutorialPool",
            "camAboveTrashholder": "/TutorialCam/AboveTrashHolder",
            "arrowAboveVaccum": "/Arrows/ArrowVaccum", "arrowAboveTrashHolder": "/Arrows/ArrowTrashHolder",
            "arrowAboveShredder": "/Arrows/ArrowShredder",
            "arrowAboveMoneyCollector": "/Arrows/ArrowMoneyCollector",
            "arrowAbovePlayerUpgrades": "/Arrows/ArrowPlayerUpgrades",
            "arrowAboveRobotUpgrades": "/Arrows/ArrowRobotUpgrades",
            "arrowAboveUnlockPool": "/Arrows/ArrowUnlockPool",
            "arrowAboveVacuumPoolOne": "/Arrows/ArrowVacuumPoolOne",
            "tutorialPumpMachineController": "/PumpMachine0", "tutorialPickUpArea": "/PickupArea0",
            "poolTutorialObjectsList": ["/Pool0/MagicParticles"],
            "handAnimationForGoButton": "/HUD/PumpPanel1/GoHand",
            "handAnimUpgradeTutorial": "/HUD/PumpPanel1/UpgradeHand",
            "waterParkList": ["/Desk"]}]),
        obj("LevelManager", LEVEL_MANAGER, [{"type": "LevelManager",
                                             "levels": [{"template": f"PoolLevel{k}"} for k in range(4)]}]),
    ]


# ---------------------------------------------------------------- the HUD
# Canvas units: 1080 x 1920, origin bottom-left, y up.

def rect(anchor, pos, size, pivot=None):
    r = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def stretch():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "anchoredPosition": [0, 0],
            "sizeDelta": [0, 0]}


def image(colour, sprite=None, **kw):
    c = {"type": "Image", "colour": colour}
    if sprite:
        c["sprite"] = sprite
    c.update(kw)
    return c


def text(t, size, colour="#ffffff", **kw):
    c = {"type": "Text", "text": t, "fontSize": size, "colour": colour, "bold": True}
    c.update(kw)
    return c


def label(name, anchor, pos, size, t, font, colour="#ffffff", active=None, **kw):
    return obj(name, None, [rect(anchor, pos, size), text(t, font, colour, **kw)], active=active)


def button(name, anchor, pos, size, colour, caption, calls, font=54, active=None, children=None, sprite="rounded"):
    kids = [obj("Caption", None, [stretch(), text(caption, font)])] if caption else []
    return obj(name, None, [rect(anchor, pos, size), image(colour, sprite),
                            {"type": "Button", "onClick": calls}], active=active, children=kids + (children or []))


COIN = "#ffc531"  # one coin look: the HUD counter, prices and the coins that fly to the counter
OUTLINE = "#0b1f33"  # around text laid over the world


def hand(name, anchor, pos, active=False, gesture="press", points_at=None):
    """A guide hand, fingertip at its top-left third: it presses (with a ring spreading from
    the fingertip) or drags in a figure of eight."""
    return obj(name, None, [rect(anchor, pos, (130, 130)), image("#fff6e0", "hand", raycastTarget=False),
                            dict({"type": "HandAnimation", "gesture": gesture, "ripple": "Ripple"},
                                 **({"pointsAt": points_at} if points_at else {}))],
               active=active, children=[
                   obj("Ripple", None, [rect((0.48, 1), (0, 0), (110, 110)),
                                        image("#ffffff", "ring", raycastTarget=False)], active=False)])


def coin_icon(name, anchor, pos, side):
    return obj(name, None, [rect(anchor, pos, (side, side)), image(COIN, "coin", raycastTarget=False)])


def video_button(name, anchor, pos, size, colour, caption, calls, font=54, active=None):
    """A button that plays a rewarded video: a camera icon at its left, the caption beside it."""
    icon_side = min(size[1] * 0.55, 80)
    return obj(name, None, [rect(anchor, pos, size), image(colour, "rounded"), {"type": "Button", "onClick": calls}],
               active=active, children=[
                   obj("Icon", None, [rect((0, 0.5), (icon_side * 0.5 + 26, 0), (icon_side * 1.15, icon_side)),
                                      image("#ffffff", "video", raycastTarget=False)]),
                   obj("Caption", None, [rect((0.5, 0.5), (icon_side * 0.5 + 10, 0),
                                              (size[0] - icon_side - 40, size[1])), text(caption, font)])])


def upgrade_row(prefix, y, title, buy_name, buy_call, ads_name=None, ads_call=None):
    """A row: title, level, price, buy button, optional ad button, and the
    rim that lights the buy button while the upgrade can be bought."""
    kids = [
        # Shown only while the upgrade can be bought: a bright rim around the buy button.
        obj(f"{prefix}CanBuy", None, [rect((0.5, 0.5), (250, y), (328, 158)), image("#ffe28a", "rounded",
                                                                                    raycastTarget=False)]),
        label(f"{prefix}Title", (0.5, 0.5), (-200, y + 40), (500, 70), title, 48, alignment="left"),
        label(f"{prefix}Level", (0.5, 0.5), (-200, y - 30), (500, 60), "LEVEL 1", 40, "#cfe8ff", alignment="left"),
        button(buy_name, (0.5, 0.5), (250, y), (300, 130), "#2fb34a", None, [buy_call], children=[
            coin_icon("Coin", (0, 0.5), (55, 0), 62),
            obj(f"{prefix}Price", None, [rect((0.5, 0.5), (30, 0), (220, 130)), text("0", 50)]),
        ]),
    ]
    if ads_name:
        kids.append(video_button(ads_name, (0.5, 0.5), (250, y - 120), (300, 90), "#7b61ff", "FREE", [ads_call], 44))
    return kids


def pump_panel(i):
    # Low and compact, so that the character at the machine stays in sight above it.
    rows = upgrade_row("Length", 180, "ROBOT LENGTH", "LengthUpgradeButton", call("OnClickRobotLengthUpgrade", i),
                       "LengthAdsButton", call("OnClickRobotLengthUpgradeWithAds", i))
    rows += upgrade_row("Power", -70, "MAGNET POWER", "PowerUpgradeButton", call("OnClickMagnetUpgrade", i),
                        "PowerAdsButton", call("OnClickMagnetUpgradeWithAds", i))
    return obj(f"PumpPanel{i}", None, [
        rect((0.5, 0), (0, 520), (980, 780)), image("#163a5ffa", "rounded"),
        {"type": "VaccumUpgradeUI", "ID": i,
         "UpdgradeRobotLengthButton": "LengthUpgradeButton", "robotLengthLevelTxt": "LengthLevel",
         "robotLengthPriceTxt": "LengthUpgradeButton/LengthPrice", "robotLengthNoMoneyObjectsList": ["LengthCanBuy"],
         "adsLenghthButton": "LengthAdsButton",
         "UpdgradeMagnetButton": "PowerUpgradeButton", "MagnetLevelTxt": "PowerLevel",
         "MagnetPriceTxt": "PowerUpgradeButton/PowerPrice", "magnetPowerNoMoneyObjectsList": ["PowerCanBuy"],
         "adsPowerButton": "PowerAdsButton"},
    ], active=False, children=[
        label("Title", (0.5, 1), (0, -70), (900, 90), f"POOL {i + 1}", 64),
        button("CloseUpgradeButton", (1, 1), (-70, -70), (100, 100), "#ff3b5c", "X", [call("OnClickExitUpgradeButton", i)]),
        button("GoButton", (0.5, 0), (0, 80), (520, 120), "#ff8c42", "CLEAN IT!", [call("OnClickGotoGamePlayButton")], 60),
        hand("GoHand", (0.5, 0), (330, 30)),
        hand("UpgradeHand", (0.5, 0.5), (300, 55)),
    ] + rows)


def player_panel():
    rows = upgrade_row("Speed", 200, "SPEED", "SpeedUpgradeButton", call("OnClickPlayerSpeedUpgradeButton"))
    rows += upgrade_row("Capacity", -20, "CAPACITY", "CapacityUpgradeButton", call("OnClickPlayerCapacityUpgradeButton"))
    rows += upgrade_row("TrashHolder", -240, "TRASH HOLDER", "TrashHolderUpgradeButton",
                        call("OnClickTrashHolderCapacityUpgradeButton"))
    return obj("PlayerUpgradePanel", None, [rect((0.5, 0), (0, 520), (980, 780)), image("#3b2a7afa", "rounded")],
               active=False, children=[label("Title", (0.5, 1), (0, -70), (900, 90), "UPGRADES", 64)] + rows)


def hud():
    return obj("HUD", None, [
        {"type": "Canvas", "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5},
        {"type": "UIController",
         "startPanel": "StartPanel", "inGamePanel": "InGamePanel", "losePanel": "LosePanel", "winPanel": "WinPanel",
         "commonPanel": "CommonPanel", "playerUpgradePanel": "PlayerUpgradePanel", "normalGpPanel": "NormalGPPanel",
         "poolIsClean": "NormalGPPanel/PoolIsClean", "enterNormalGPImage": "NormalGPPanel/EnterFill",
         "homeButtonTransform": "NormalGPPanel/HomeButton", "progressImageParent": "NormalGPPanel/Progress",
         "progressImage": "NormalGPPanel/Progress/Fill", "levelsTMPRO": "CommonPanel/LevelText",
         "coinTMPRO": "CommonPanel/Coins/CoinText", "floatingJoystick": "Joystick", "scoreCanvas": "Popups",
         "scoreHolder": {"template": "ScorePopup"}, "noMoneyHolder": {"template": "NoMoneyPopup"},
         "plusOneTransform": "/Character/PlusOne", "DragToMoveObject": "InGamePanel/DragToMove",
         "tutorialInfinityHand": "InGamePanel/InfinityHand", "goHomeTutorialHand": "NormalGPPanel/GoHomeHand",
         "UpdgradePlayerSpeedButton": "PlayerUpgradePanel/SpeedUpgradeButton",
         "playerSpeedLevelTxt": "PlayerUpgradePanel/SpeedLevel",
         "playerSpeedPriceTxt": "PlayerUpgradePanel/SpeedUpgradeButton/SpeedPrice",
         "playerSpeedNoMoneyObjectsList": ["PlayerUpgradePanel/SpeedCanBuy"],
         "UpdgradePlayerCapacityButton": "PlayerUpgradePanel/CapacityUpgradeButton",
         "playerCapacityLevelTxt": "PlayerUpgradePanel/CapacityLevel",
         "playerCapacityPriceTxt": "PlayerUpgradePanel/CapacityUpgradeButton/CapacityPrice",
         "playerCapNoMoneyObjectsList": ["PlayerUpgradePanel/CapacityCanBuy"],
         "UpdgradeFuelButton": "PlayerUpgradePanel/TrashHolderUpgradeButton",
         "FuelLevelTxt": "PlayerUpgradePanel/TrashHolderLevel",
         "FuelPriceTxt": "PlayerUpgradePanel/TrashHolderUpgradeButton/TrashHolderPrice",
         "trashHolderCapNoMoneyObjectsList": ["PlayerUpgradePanel/TrashHolderCanBuy"],
         "vaccumUpgradeUIList": [f"PumpPanel{i}" for i in range(4)],
         "RvItemUI": "NormalGPPanel/RVItemPanel", "freeButton": "NormalGPPanel/RVItemPanel/FreeCollect",
         "adsButton": "NormalGPPanel/RVItemPanel/AdsCollect",
         "unlimitedModetexture": "NormalGPPanel/UnlimitedBadge", "timerParent_RVItem": "NormalGPPanel/RVTimer",
         "timerFillImage_RVItem": "NormalGPPanel/RVTimer/Fill", "timeToEndMaxPowerRVReward": 20.0,
         "moneyBagUI": "MoneyBagPanel", "moneyTxt": "MoneyBagPanel/Amount",
         "rvLengthButton": "NormalGPPanel/MaxLengthOffer",
         "poolUnlockedBanner": "PoolUnlockedBanner", "poolUnlockedText": "PoolUnlockedBanner/Ribbon/Label"},
        # The pieces' places for the window's shape (the offsets above are those of a 9:16 phone).
        {"type": "HudPlacer", "canvas": ".", "coins": "CommonPanel/Coins", "level": "CommonPanel/LevelText",
         "gear": "Settings/SettingsButton", "gauge": "NormalGPPanel/Progress", "enterFill": "NormalGPPanel/EnterFill",
         "home": "NormalGPPanel/HomeButton", "badge": "NormalGPPanel/UnlimitedBadge",
         "badgeTimer": "NormalGPPanel/RVTimer", "caption": "Guide/Caption", "title": "StartPanel/Title",
         "hint": "StartPanel/Hint", "play": "StartPanel/PlayButton",
         "panels": ["PlayerUpgradePanel"] + [f"PumpPanel{i}" for i in range(4)],
         "ribbons": ["NormalGPPanel/PoolIsClean/Ribbon", "PoolUnlockedBanner/Ribbon"],
         "startPanel": "StartPanel", "worldLabels": "CommonPanel/LockPrices", "cleaningPanel": "NormalGPPanel",
         "guide": "Guide", "framing": "/Main Camera"},
    ], children=[
        obj("Joystick", None, [{"type": "FloatingJoystick", "radius": 110}]),
        obj("CommonPanel", None, [stretch()], children=[
            # The prices belong to the park: inside the panel that the cleaning hides, so that the
            # pool camera, which has the park behind it, never shows them.
            # Their own canvas, drawn before the HUD's: world labels lie under every HUD element.
            obj("LockPrices", None, [stretch(), {"type": "Canvas", "referenceResolution": [1080, 1920],
                                                 "matchWidthOrHeight": 0.5, "sortOrder": -2}], children=[
                obj(f"LockPrice{i}", None, [rect((0, 0), (0, 0), (300, 90)),
                                            {"type": "GameObject3dUI", "targetTransform": f"/LockedItem{i}",
                                             "mainCanvas": "/HUD", "yOffset": 2.6}], children=[
                    # The coin just left of the digits, whatever their number.
                    coin_icon("Coin", (0, 0.5), (50, 0), 64),
                    obj("Amount", None, [rect((0, 0.5), (90, 0), (220, 90), pivot=(0, 0.5)),
                                         text("0", 64, "#ffffff", outline=OUTLINE, alignment="left")])])
                for i in (1, 2, 3)]),
            obj("Coins", None, [rect((0, 1), (220, -90), (340, 100)), image("#00000080", "pill", raycastTarget=False)],
                # The counter's left edge is the icon's centre: coins fly to the label's anchors there,
                # landing on the icon beside the digits, not over them.
                children=[coin_icon("Icon", (0, 0.5), (50, 0), 76),
                          obj("CoinText", None, [rect((0, 0.5), (50, 0), (290, 90), pivot=(0, 0.5)),
                                                 text("0", 60, alignment="center"), {"type": "CoinCounter"}])]),
            label("LevelText", (0.5, 1), (0, -90), (400, 90), "LEVEL 1", 56, INK),
        ]),
        # The start screen dims the park behind it; the title sits high, clear of the stations.
        obj("StartPanel", None, [stretch()], children=[
            # Its own canvas, between the world's labels and the HUD: it dims the park, not the HUD.
            obj("Veil", None, [stretch(), {"type": "Canvas", "referenceResolution": [1080, 1920],
                                           "matchWidthOrHeight": 0.5, "sortOrder": -1},
                               image("#0b1a2e70", raycastTarget=False)]),
            label("Title", (0.5, 1), (0, -300), (1000, 200), "POOLPARK", 150, "#ffffff", outline=OUTLINE),
            label("Hint", (0.5, 0), (0, 440), (1000, 100), "TAP TO START", 64, "#ffffff", outline=OUTLINE),
            button("PlayButton", (0.5, 0), (0, 260), (460, 150), "#ff8c42", "PLAY", [call("OnClickPlayButton")], 70),
        ]),
        obj("InGamePanel", None, [stretch()], active=False, children=[
            label("DragToMove", (0.5, 0), (0, 360), (900, 90), "DRAG TO MOVE", 60, "#ffffff", active=False,
                  outline=OUTLINE),
            hand("InfinityHand", (0.5, 0), (0, 640), gesture="drag"),
        ]),
        obj("WinPanel", None, [stretch(), image("#00000099")], active=False, children=[
            label("Title", (0.5, 0.5), (0, 200), (900, 160), "WELL DONE!", 110),
            button("NextButton", (0.5, 0.5), (0, -100), (460, 150), "#2fb34a", "NEXT", [call("OnClickNextButton")], 70),
        ]),
        obj("LosePanel", None, [stretch(), image("#00000099")], active=False, children=[
            label("Title", (0.5, 0.5), (0, 200), (900, 160), "TRY AGAIN", 110),
            button("RestartButton", (0.5, 0.5), (0, -100), (460, 150), "#ff3b5c", "RESTART",
                   [call("OnClickRestartButton")], 70),
        ]),
        guide(), pool_unlocked_banner(),
        player_panel(),
    ] + [pump_panel(i) for i in range(4)] + [
        obj("NormalGPPanel", None, [stretch(), {"type": "HeavyDirtHint", "hint": "HeavyHint"}], active=False,
            children=[
            # Rings closing in on the magnet head while it pulls: the suction made visible.
            obj("Suction", None, [stretch(), {"type": "SuctionCue", "rings": ["Ring0", "Ring1", "Ring2"]}],
                children=[obj(f"Ring{k}", None, [rect((0, 0), (0, 0), (150, 150)),
                                                 image("#e8fbff", "ring", raycastTarget=False)], active=False)
                          for k in range(3)]),
            obj("HeavyHint", None, [rect((0.5, 0), (0, 620), (900, 100)), image("#ff3b5ce6", "pill",
                                                                              raycastTarget=False),
                                    {"type": "PopIn"}], active=False,
                children=[obj("Label", None, [stretch(), text("TOO HEAVY - UPGRADE THE MAGNET", 46)])]),
            obj("Progress", None, [rect((0.5, 1), (0, -120), (760, 70)), image("#00000080", "pill",
                                                                              raycastTarget=False)],
                children=[obj("Fill", None, [stretch(), image("#2fe07a", "pill", fillAmount=0.0, fillMethod="horizontal",
                                                               raycastTarget=False)])]),
            obj("EnterFill", None, [rect((0.5, 1), (0, -190), (760, 20)), image("#ffffff", fillAmount=0.0,
                                                                               fillMethod="horizontal",
                                                                               raycastTarget=False)]),
            button("HomeButton", (0, 1), (120, -260), (170, 170), "#ff8c42", "HOME",
                   [call("OnClickExitNormalGamePlay")], 40, active=False),
            hand("GoHomeHand", (0, 1), (285, -300), points_at="../HomeButton"),
            # A ribbon that pops in over a burst of confetti.
            obj("PoolIsClean", None, [rect((0.5, 0.5), (0, 300), (1000, 200)), {"type": "PopIn"}], active=False,
                children=[
                    obj("Confetti", None, [rect((0.5, 0.5), (0, 0), (10, 10)), {"type": "UiBurst"}]),
                    obj("Ribbon", None, [rect((0.5, 0.5), (0, 0), (940, 170)), image("#2fb34a", "pill",
                                                                                    raycastTarget=False)],
                        children=[obj("Label", None, [stretch(), text("POOL IS CLEAN!", 104, "#ffffff",
                                                                       outline="#0d4a20")])])]),
            obj("UnlimitedBadge", None, [rect((1, 1), (-170, -260), (260, 90)), image("#7b61ff", "pill",
                                                                                     raycastTarget=False)],
                active=False, children=[obj("Caption", None, [stretch(), text("UNLIMITED", 40)])]),
            obj("RVTimer", None, [rect((1, 1), (-170, -370), (260, 40)), image("#00000080", "pill",
                                                                              raycastTarget=False)],
                active=False, children=[obj("Fill", None, [stretch(), image("#7b61ff", "pill", fillAmount=1.0,
                                                                            fillMethod="horizontal",
                                                                            raycastTarget=False)])]),
            obj("RVItemPanel", None, [rect((0.5, 0.5), (0, 0), (900, 700)), image("#163a5fe6", "rounded")],
                active=False, children=[
                    label("Title", (0.5, 1), (0, -90), (860, 100), "UNLIMITED SUCTION!", 62),
                    button("FreeCollect", (0.5, 0), (0, 300), (520, 150), "#2fb34a", "COLLECT",
                           [call("OnClickCollectRVItem")], 60),
                    video_button("AdsCollect", (0.5, 0), (0, 300), (520, 150), "#7b61ff", "WATCH AD",
                                 [call("OnClickCollectRVItem")], 60),
                    button("CloseRVItemButton", (0.5, 0), (0, 120), (360, 110), "#ff3b5c", "NO THANKS",
                           [call("OnClickExitRVItem")], 44)]),
            obj("MaxLengthOffer", None, [rect((0.5, 0), (0, 330), (820, 260)), image("#163a5fe6", "rounded")],
                active=False, children=[
                    video_button("MaxLengthButton", (0.5, 0.5), (-150, 0), (440, 150), "#7b61ff", "MAX LENGTH",
                                 [call("OnClickRVMaxLengthButton")], 48),
                    button("CloseMaxLengthButton", (0.5, 0.5), (260, 0), (200, 110), "#ff3b5c", "NO",
                           [call("OnClickExitRVMaxLengthButton")], 44)]),
        ]),
        obj("MoneyBagPanel", None, [rect((0.5, 0.5), (0, 0), (900, 700)), image("#3b2a7ae6", "rounded")],
            active=False, children=[
                label("Title", (0.5, 1), (0, -90), (860, 100), "MONEY BAG!", 70),
                label("Amount", (0.5, 0.5), (0, 60), (860, 120), "0", 90, "#ffd23f"),
                video_button("TakeMoneyBagButton", (0.5, 0), (0, 280), (520, 150), "#7b61ff", "TAKE IT",
                             [call("OnClickTakeMoneyBag")], 60),
                button("CloseMoneyBagButton", (0.5, 0), (0, 110), (360, 110), "#ff3b5c", "NO THANKS",
                       [call("OnClickExitTakeMoneyBag")], 44)]),
        # The "+$" and no-money labels: over the guide hands and the panels, under the settings.
        obj("Popups", None, [stretch(), {"type": "ScorePops"}]),
    ])


def guide():
    """The first run's caption under the top bar, and the badge on the screen's edge that points
    toward the current goal while it is out of sight."""
    return obj("Guide", None, [stretch(), {"type": "TutorialGuide", "captionPanel": "Caption",
                                           "caption": "Caption/Label", "pointer": "Pointer",
                                           "pointerMark": "Pointer/Mark"}], children=[
        obj("Caption", None, [rect((0.5, 1), (0, -262), (1000, 96)), image("#0b1f33c8", "pill", raycastTarget=False)],
            active=False, children=[obj("Label", None, [stretch(), text("", 46, "#ffffff")])]),
        obj("Pointer", None, [rect((0, 0), (0, 0), (120, 120)), image(ARROW, "circle", raycastTarget=False),
                              {"type": "PopIn"}], active=False, children=[
            obj("Rim", None, [stretch(), image("#ffffff", "ring", raycastTarget=False)]),
            obj("Mark", None, [stretch(), text(">", 80, "#ffffff")])]),
    ])


def pool_unlocked_banner():
    return obj("PoolUnlockedBanner", None, [rect((0.5, 0.5), (0, 420), (1000, 200)), {"type": "PopIn"}],
               active=False, children=[
                   obj("Confetti", None, [rect((0.5, 0.5), (0, 0), (10, 10)), {"type": "UiBurst", "count": 80}]),
                   obj("Ribbon", None, [rect((0.5, 0.5), (0, 0), (960, 170)), image("#ff8c42", "pill",
                                                                                   raycastTarget=False)],
                       children=[obj("Label", None, [stretch(), text("POOL UNLOCKED!", 96, "#ffffff",
                                                                      outline="#7a3300")])])])


# ---------------------------------------------------------------- templates

def templates():
    looks = [("#3a86ff", "#f1c27d", "#ffc531", "#3b2a1a"), ("#ff006e", "#8d5524", "#2ec4d6", "#1d1d1f"),
             ("#8338ec", "#e0ac69", "#ff8c42", "#c9762b")]
    customer_looks = []
    for k, (shirt, skin, shorts, hair) in enumerate(looks):
        customer_looks.append(obj(f"Look{k}", None, [
            {"type": "Animator"},
            {"type": "FigureRenderer", "model": "customer", "bodyColour": shirt, "skinColour": skin,
             "bottomColour": shorts, "hairColour": hair, "height": 1.35},
            {"type": "SkinClothController", "swimClothList": ["Swim"], "normalClothList": ["Street"]},
        ], children=[
            model_visual("Street", "sun_hat", (0, 1.28, 0), colour=shirt),
            model_visual("Swim", "swim_ring", (0, 0.75, 0), colour="#ffd23f", active=False),
        ]))
    effect = {"type": "ParticleEffect", "duration": 0.3, "loop": False, "playOnAwake": False, "emissionRate": 60,
              "lifetime": 0.6, "startSpeed": 2.5, "startSize": 0.2, "gravity": 0.8}
    return [
        obj("TrashBag", None, [
            model_mesh("roundedBox", "trash_bag"),
            {"type": "MeshCollider", "isTrigger": True, "enabled": False},
            {"type": "PickUps", "meshCollider": "."},
        ], scale=(0.64, 0.7, 0.58)),
        obj("MoneyItem", None, [
            model_mesh("box", "money_item"),
            {"type": "MeshCollider", "isTrigger": True, "enabled": False},
            {"type": "MoneyCollectorItem", "moneyItemValue": 1, "meshCollider": "."},
        ], scale=(0.45, 0.12, 0.3)),
        obj("MoneyNote", None, [model_mesh("box", "money_note")], scale=(0.4, 0.05, 0.25)),
        # Anchored on the counter's left edge, where its icon is: a flight to the anchors lands there.
        obj("moneyUI", None, [rect((0, 0.5), (0, 0), (76, 76)), image(COIN, "coin", raycastTarget=False)]),
        # The sparkle of a catch is the magnet head's, in the world; the popup is its label alone.
        obj("ScorePopup", None, [rect((0.5, 0.5), (0, 0), (260, 90)), {"type": "ScoreController"}, {"type": "PopIn"}],
            children=[obj("Label", None, [stretch(), text("+$0", 60, "#ffd23f", outline=OUTLINE)])]),
        obj("NoMoneyPopup", None, [rect((0.5, 0.5), (0, 0), (560, 100)), {"type": "ScoreController"},
                                   {"type": "PopIn"}],
            children=[obj("Label", None, [stretch(), text("NOT ENOUGH MONEY", 52, "#ff5a6e", outline="#3a0010")])]),
        obj("Customer", None, [
            {"type": "BotController", "skinList": [f"Look{k}" for k in range(len(looks))], "turnPS": "TurnPS",
             "waterPS": "WaterPS"},
        ], children=customer_looks + [
            obj("TurnPS", (0, 1, 0), [dict(effect, colour="#ffffff")]),
            obj("WaterPS", (0, 0.2, 0), [dict(effect, colour="#bff4ff", loop=True, emissionRate=20)]),
        ]),
    ]


# ---------------------------------------------------------------- sound and settings (begin)
# The sound director, and the HUD's gear with its settings and pause panel (on top of the HUD).
import math  # noqa: E402 (kept inside this block)

def sound_director():
    return obj("SoundController", None, [{"type": "SoundController", "shredderRunSeconds": 1.2,
                                          "startFadeSeconds": 0.5}])


def settings_call(method, arg=None):
    return call(method, arg, target="/HUD/Settings", component="SettingsPanel")


def gear_button():
    """A white gear on a dark disc: eight teeth, the wheel, the hole."""
    teeth = []
    for k in range(8):
        a = math.radians(45 * k)
        teeth.append(obj(f"Tooth{k}", None, [rect((0.5, 0.5), (round(44 * math.cos(a), 1), round(44 * math.sin(a), 1)),
                                                   (28, 28)), image("#ffffff", "rounded", raycastTarget=False)]))
    return button("SettingsButton", (1, 1), (-95, -95), (130, 130), "#00000066", None, [settings_call("OnClickSettingsButton")],
                  sprite="circle", children=teeth + [
                      obj("Wheel", None, [rect((0.5, 0.5), (0, 0), (78, 78)), image("#ffffff", "circle", raycastTarget=False)]),
                      obj("Hole", None, [rect((0.5, 0.5), (0, 0), (30, 30)), image(INK, "circle", raycastTarget=False)]),
                  ])


def settings_switch_row(prefix, y, title, name, method):
    return [
        label(f"{prefix}Title", (0.5, 0.5), (-190, y), (420, 80), title, 56, alignment="left"),
        button(name, (0.5, 0.5), (250, y), (240, 104), "#2fb34a", None, [settings_call(method)], sprite="pill",
               children=[obj(f"{prefix}State", None, [stretch(), text("ON", 52)])]),
    ]


def settings_volume_row(prefix, y, title, down, up, method):
    return [
        label(f"{prefix}Title", (0.5, 0.5), (-190, y + 24), (420, 70), title, 56, alignment="left"),
        label(f"{prefix}Value", (0.5, 0.5), (-190, y - 36), (420, 50), "100%", 40, "#cfe8ff", alignment="left"),
        button(down, (0.5, 0.5), (70, y), (96, 96), "#ff8c42", "-", [settings_call(method, -1.0)], 64, sprite="circle"),
        obj(f"{prefix}Bar", None, [rect((0.5, 0.5), (215, y), (170, 40)), image("#00000080", "pill", raycastTarget=False)],
            children=[obj("Fill", None, [stretch(), image("#2fe07a", "pill", fillAmount=1.0, fillMethod="horizontal",
                                                           raycastTarget=False)])]),
        button(up, (0.5, 0.5), (360, y), (96, 96), "#ff8c42", "+", [settings_call(method, 1.0)], 64, sprite="circle"),
    ]


def settings_ui():
    # Rows from the top of the card down; a row the program does not offer (fullscreen and quit in a
    # browser) is hidden by the panel.
    rows = settings_switch_row("Sound", 540, "SOUND", "SoundToggle", "OnClickSoundToggle")
    rows += settings_volume_row("Music", 370, "MUSIC", "MusicVolumeDown", "MusicVolumeUp", "OnClickMusicVolume")
    rows += settings_volume_row("Sfx", 200, "EFFECTS", "SfxVolumeDown", "SfxVolumeUp", "OnClickSfxVolume")
    rows += settings_switch_row("Vibration", 30, "VIBRATION", "VibrationToggle", "OnClickVibrationToggle")
    rows.append(obj("FullscreenRow", None, [stretch()], children=settings_switch_row(
        "Fullscreen", -140, "FULLSCREEN", "FullscreenToggle", "OnClickFullscreenToggle")))
    rows.append(obj("QualityRow", None, [stretch()], children=[
        label("QualityTitle", (0.5, 0.5), (-190, -310), (420, 80), "QUALITY", 56, alignment="left"),
        button("QualityButton", (0.5, 0.5), (250, -310), (240, 104), "#2f6fd6", None,
               [settings_call("OnClickQualityButton")], sprite="pill",
               children=[obj("QualityState", None, [stretch(), text("AUTO", 48)])]),
    ]))
    rows += [
        button("ResetProgressButton", (0.5, 0.5), (-200, -480), (400, 110), "#c0392b", "RESET PROGRESS",
               [settings_call("OnClickResetProgressButton")], 40),
        button("QuitButton", (0.5, 0.5), (220, -480), (320, 110), "#5c636e", "QUIT",
               [settings_call("OnClickQuitButton")], 52),
    ]
    card = obj("Card", None, [rect((0.5, 0.5), (0, 40), (900, 1560)), image("#163a5ffa", "rounded")], children=[
        label("Title", (0.5, 1), (0, -90), (860, 110), "PAUSED", 84),
    ] + rows + [
        button("SettingsResumeButton", (0.5, 0), (0, 110), (520, 140), "#ff8c42", "RESUME",
               [settings_call("OnClickResumeButton")], 64),
    ])
    # Asked before the save is moved aside; its backdrop keeps the settings behind it out of reach.
    confirm = obj("ResetConfirm", None, [stretch(), image("#000000b3")], active=False, children=[
        obj("ConfirmCard", None, [rect((0.5, 0.5), (0, 40), (860, 620)), image("#163a5ffa", "rounded")], children=[
            label("ConfirmTitle", (0.5, 1), (0, -90), (820, 100), "START OVER?", 72),
            label("ConfirmText", (0.5, 0.5), (0, 70), (800, 60), "Your park goes back to the start.", 40, "#cfe8ff"),
            label("ConfirmText2", (0.5, 0.5), (0, 10), (800, 60), "The old save is kept in a file beside it.", 36,
                  "#cfe8ff"),
            button("ResetConfirmButton", (0.5, 0), (-200, 110), (340, 130), "#c0392b", "RESET",
                   [settings_call("OnClickResetConfirmButton")], 56),
            button("ResetCancelButton", (0.5, 0), (200, 110), (340, 130), "#ff8c42", "CANCEL",
                   [settings_call("OnClickResetCancelButton")], 56),
        ]),
    ])
    return obj("Settings", None, [stretch(), {
        "type": "SettingsPanel", "panel": "SettingsPanel", "volumeStep": 0.1, "card": "SettingsPanel/Card",
        "soundLabel": "SettingsPanel/Card/SoundToggle/SoundState", "soundSwitch": "SettingsPanel/Card/SoundToggle",
        "vibrationLabel": "SettingsPanel/Card/VibrationToggle/VibrationState",
        "vibrationSwitch": "SettingsPanel/Card/VibrationToggle",
        "musicFill": "SettingsPanel/Card/MusicBar/Fill", "musicValue": "SettingsPanel/Card/MusicValue",
        "sfxFill": "SettingsPanel/Card/SfxBar/Fill", "sfxValue": "SettingsPanel/Card/SfxValue",
        "fullscreenRow": "SettingsPanel/Card/FullscreenRow",
        "fullscreenLabel": "SettingsPanel/Card/FullscreenRow/FullscreenToggle/FullscreenState",
        "fullscreenSwitch": "SettingsPanel/Card/FullscreenRow/FullscreenToggle",
        "qualityRow": "SettingsPanel/Card/QualityRow",
        "qualityLabel": "SettingsPanel/Card/QualityRow/QualityButton/QualityState",
        "quitButton": "SettingsPanel/Card/QuitButton", "resetButton": "SettingsPanel/Card/ResetProgressButton",
        "resetConfirm": "SettingsPanel/ResetConfirm"}], children=[
        gear_button(),
        # The backdrop takes every press, so nothing behind the panel moves while it is open.
        obj("SettingsPanel", None, [stretch(), image("#000000a6")], active=False, children=[card, confirm]),
    ])


def add_sound_and_settings(objects):
    # First in the scene: its start picks the park's music before a first run's switch to the cleaning.
    objects.insert(0, sound_director())
    next(o for o in objects if o["name"] == "HUD")["children"].append(settings_ui())

# ---------------------------------------------------------------- sound and settings (end)


def main():
    # Objects start in layout order: the HUD before everything that calls it,
    # the queue (which unlocks pool 0 at the first launch) before the pools,
    # and the character, whose start may open the first run's cleaning, last.
    objects = core() + cameras() + [hud(), queue(), walls(), blocks(), obj("StartPos", CHARACTER_START)]
    for i in range(4):
        objects += [pool(i), pump_machine(i), pickup_area(i), pickup_mat(i)]
        if i > 0:
            objects += [locked_item(i), locked_site(i)]
        if i in (1, 2):
            objects.append(money_bag(i))
    objects += [shredder(), money_pile("ShredderMoneyPile", SHREDDER_PILE), desk(),
                money_pile("DeskMoneyPile", DESK_PILE)] + stations()
    objects += [
        model_visual("Deck", "deck", ((PARK_X[0] + PARK_X[1]) / 2, 0, (PARK_Z[0] + PARK_Z[1]) / 2),
                     castShadows=False),
        # Grass beyond the hedges, and around the cleaning levels below, instead of bare sky.
        model_visual("Lawn", "lawn", (0, -0.05, 22.0), castShadows=False),
        model_visual("LevelLawn", "lawn", add(LEVEL_MANAGER, (0, -0.05, 0)), castShadows=False),
        decor(), show_pools(),
        arrows(), character(),
    ]
    add_sound_and_settings(objects)
    layout = {"comment": "Generated by tools/make_park_layout.py; edit the script, not this file.",
              "objects": objects}
    LAYOUT.write_text(json.dumps(layout, indent=1) + "\n")
    TEMPLATES.write_text(json.dumps({"comment": "Generated by tools/make_park_layout.py.",
                                     "templates": templates()}, indent=1) + "\n")
    print(f"wrote {LAYOUT.relative_to(ROOT)} and {TEMPLATES.relative_to(ROOT)}")


if __name__ == "__main__":
    main()
