#!/usr/bin/env python3
"""Writes the pool-cleaning templates: the four pool levels, the robots, the
magnet heads and the dirt items (assets/templates/*.json).

The levels are generated so that their numbers stay consistent with the
robots' reach: chunk k of every pool is the band of the floor between
BANDS[k] and BANDS[k + 1] metres from the robot's base, and robot level k
reaches exactly chunks 0..k. Run it again after changing a value here.
"""
import json
import math
import random
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "assets" / "templates"

# The level manager sits here in the park; robots are cloned at world
# positions, so their templates add it.
POOL_ORIGIN = (0.0, -60.0, 0.0)
HALF_X, HALF_Z = 7.0, 11.0  # inner half-sizes of the pool floor
HEAD_Y = 0.55  # height of the arm's end point above the floor
BASE = (0.0, HEAD_Y, -10.2)  # robot base, level-local
BANDS = [1.8, 7.3, 11.8, 16.3, 20.8]
ROBOT_RADIUS = [7.8, 12.3, 16.8, 21.3]
ROBOT_COLOUR = ["#ffc531", "#ff9f1c", "#ff6b35", "#e63946"]
# The pool camera shows the whole reach, a pool 22 m long on a phone's height: drawn at their
# physical size the robot and its head would be specks. Their looks are drawn larger than their
# colliders (which keep the game as it is), and so are the dirt items, so that each reads as trash.
ROBOT_LOOK = 1.6
HEAD_LOOK = 2.3
DIRT_LOOK = 1.6

# The model each dirt kind draws (assets/models/, made by tools/art/).
KIND_MODELS = {0: "dirt_leaf", 1: "dirt_bottle", 2: "dirt_can", 3: "dirt_rock"}

# kind: (template, shape, colour, radius, height, mass, value)
KINDS = {
    0: ("DirtLeaf", "capsule", "#5b7f1d", 0.15, 0.5, 0.2),
    1: ("DirtBottle", "capsule", "#7a4a1e", 0.17, 0.7, 0.35),
    2: ("DirtCan", "capsule", "#c0392b", 0.2, 0.55, 0.8),
    3: ("DirtRock", "sphere", "#4d4d4d", 0.3, 0.6, 1.6),
}

# pool -> (items per chunk, share of each kind)
POOLS = {
    0: ([30, 26, 26, 26], {0: 0.6, 1: 0.4}),
    1: ([34, 30, 30, 30], {0: 0.55, 1: 0.45}),
    2: ([36, 32, 32, 32], {0: 0.45, 1: 0.3, 2: 0.25}),
    3: ([40, 36, 36, 36], {0: 0.35, 1: 0.2, 2: 0.2, 3: 0.25}),
}
# Obstacles inside the pool (a ladder and a drain cover), pools 1 to 3.
OBSTACLES = [((6.4, 0.6, 1.0), (1.0, 1.2, 1.6)), ((-6.4, 0.6, 5.0), (1.0, 1.2, 1.6))]
OBSTACLE_MODELS = ["level_ladder", "level_steps"]

MAGNETS = [
    # id, force, kinds, colour, gold
    (0, 5.0, [0, 1], "#6c7a89", False),
    (1, 9.0, [0, 1, 2], "#2e86de", False),
    (2, 16.0, [0, 1, 2, 3], "#8e44ad", True),
]


def r3(v):
    return [round(x, 3) for x in v]


def kind_list(n, shares, rng):
    kinds = []
    for k, s in shares.items():
        kinds += [k] * round(n * s)
    while len(kinds) < n:
        kinds.append(0)
    kinds = kinds[:n]
    rng.shuffle(kinds)
    return kinds


def inside_obstacle(x, z, pool):
    if pool == 0:
        return False
    for (ox, _, oz), (sx, _, sz) in OBSTACLES:
        if abs(x - ox) < sx / 2 + 0.4 and abs(z - oz) < sz / 2 + 0.4:
            return True
    return False


def place(n, band, pool, rng, taken):
    lo, hi = BANDS[band], BANDS[band + 1]
    out = []
    tries = 0
    while len(out) < n:
        tries += 1
        if tries > 200000:
            raise SystemExit(f"pool {pool} chunk {band}: no room for {n} items")
        x = rng.uniform(-HALF_X + 0.5, HALF_X - 0.5)
        z = rng.uniform(-HALF_Z + 0.5, HALF_Z - 0.5)
        d = math.hypot(x - BASE[0], z - BASE[2])
        if not lo <= d < hi or inside_obstacle(x, z, pool):
            continue
        if any((x - a) ** 2 + (z - b) ** 2 < 0.55 ** 2 for a, b in taken):
            continue
        taken.append((x, z))
        out.append((x, z))
    return out


def dirt_templates():
    """One object per item: the unit capsule (or sphere) scaled to size, with
    the collider at its defaults so that it takes the same scale. A level
    lays each item down by turning it 90 degrees about z."""
    out = []
    for kind, (name, shape, colour, radius, height, mass) in KINDS.items():
        if shape == "capsule":
            scale = [radius * 2, height / 2, radius * 2]
            collider, ref = {"type": "CapsuleCollider"}, {"thisCapsuleCollider": "."}
        else:
            scale = [radius * 2] * 3
            collider, ref = {"type": "MeshCollider"}, {"thisMeshCollider": "."}
        # A capsule's collider takes the object's scale, so its model sits in a child that undoes
        # it; the rock's mesh collider needs the renderer on the object, so its model is made
        # for that scale.
        model = KIND_MODELS[kind]
        renderer = {"type": "MeshRenderer", "shape": shape, "colour": "#ffffff", "model": model}
        item = {
            "name": name,
            "tag": "Item",
            "scale": r3(scale),
            "components": [
                {"type": "Rigidbody", "mass": mass, "drag": 1.5, "angularDrag": 1.0, "startAsleep": True},
                collider,
                dict({"type": "ItemController", "id": kind, "value": kind + 1}, **ref),
            ],
        }
        if shape == "capsule":
            del renderer["shape"]
            item["children"] = [{"name": "Visual", "scale": r3([DIRT_LOOK / v for v in scale]),
                                 "components": [renderer]}]
        else:
            item["components"].insert(0, renderer)
        out.append(item)
    # The fish keeps its lie in a child: placing it zeroes its own rotation.
    out.append({
        "name": "RVItem",
        "tag": "Item",
        "comment": "the golden fish: sucking it opens the unlimited-capacity offer",
        "components": [
            {"type": "Rigidbody", "mass": 0.3, "drag": 1.5, "angularDrag": 1.0},
            {"type": "CapsuleCollider", "radius": 0.22, "height": 0.8, "direction": 0},
            {"type": "ItemController", "id": 0, "value": 0, "isRVItem": True, "thisCapsuleCollider": "."},
        ],
        "children": [
            {"name": "Body", "components": [{"type": "MeshRenderer", "model": "fish", "colour": "#ffffff"}]},
        ],
    })
    return out


def box(name, pos, size, colour=None, tag=None, collider=True, trigger=False, model=None):
    o = {"name": name, "position": r3(pos), "scale": r3(size), "components": []}
    if tag:
        o["tag"] = tag
    if model:
        # The collider takes the object's scale; the model, at its own size, undoes it.
        o["children"] = [{"name": "Visual", "scale": r3([1 / v for v in size]),
                          "components": [{"type": "MeshRenderer", "model": model, "colour": "#ffffff"}]}]
    elif colour:
        o["components"].append({"type": "MeshRenderer", "shape": "box", "colour": colour})
    if collider:
        c = {"type": "BoxCollider"}
        if trigger:
            c["isTrigger"] = True
        o["components"].append(c)
    return o


def level_template(pool, rng):
    counts, shares = POOLS[pool]
    taken = []
    chunks, items = [], []
    for band, n in enumerate(counts):
        kinds = kind_list(n, shares, rng)
        children = []
        for i, ((x, z), kind) in enumerate(zip(place(n, band, pool, rng, taken), kinds)):
            name = f"Item{i}"
            radius = KINDS[kind][3]
            lying = 90 if KINDS[kind][1] == "capsule" else 0
            children.append({"template": KINDS[kind][0], "name": name,
                             "position": r3([x, radius + 0.01, z]),
                             "rotation": [0, round(rng.uniform(0, 360), 1), lying]})
            items.append(f"Chunks/Chunk{band}/{name}")
        chunks.append({"name": f"Chunk{band}",
                       "components": [{"type": "ChunkParentController", "ID": band}],
                       "children": children})
    wall_h = 2.5
    walls = [
        # Drawn by the level's Basin model.
        box("WallLeft", (-HALF_X - 0.5, wall_h / 2 - 0.5, 0), (1, wall_h, 2 * HALF_Z + 2), None, "Enviornment"),
        box("WallRight", (HALF_X + 0.5, wall_h / 2 - 0.5, 0), (1, wall_h, 2 * HALF_Z + 2), None, "Enviornment"),
        box("WallNear", (0, wall_h / 2 - 0.5, -HALF_Z - 0.5), (2 * HALF_X, wall_h, 1), None, "Enviornment"),
        box("WallFar", (0, wall_h / 2 - 0.5, HALF_Z + 0.5), (2 * HALF_X, wall_h, 1), None, "Enviornment"),
    ]
    inside = []
    if pool > 0:
        for i, (pos, size) in enumerate(OBSTACLES):
            inside.append(box(f"Obstacle{i}", pos, size, None, "InsidePoolEnv", model=OBSTACLE_MODELS[i]))
    d = 0.75
    direction = {
        "name": "DirectionLimits",
        "position": r3([BASE[0], HEAD_Y, BASE[2] + 2.5]),
        "children": [
            {"name": n, "position": r3(p), "scale": [0.3, 0.6, 0.3],
             "components": [{"type": "BoxCollider", "isTrigger": True},
                            {"type": "DirectionCollidersController", "directionName": n}]}
            for n, p in (("up", (0, 0, d)), ("down", (0, 0, -d)), ("right", (d, 0, 0)), ("left", (-d, 0, 0)))
        ],
    }
    return {
        "name": f"PoolLevel{pool}",
        "components": [{
            "type": "LevelInfo", "ID": pool,
            "chunkParentControllerList": [f"Chunks/Chunk{k}" for k in range(len(counts))],
            "directionLimitTransform": "DirectionLimits",
            "rvItemNeeded": pool > 0,
            "rvItemObject": {"template": "RVItem"},
            "rvItemPosTransform": "RVLane/RVSpot",
            "newItemList": items,
        }],
        "children": [
            {"name": "Basin", "components": [{"type": "MeshRenderer", "model": "pool_basin", "colour": "#ffffff"}]},
            {"name": "Floor", "position": [0, -0.5, 0], "scale": r3([2 * HALF_X + 2, 1, 2 * HALF_Z + 2]),
             "components": [{"type": "BoxCollider"}]},
            {"name": "Walls", "children": walls + inside},
            {"name": "Water", "position": [0, 1.6, 0], "scale": r3([(2 * HALF_X) / 10, 1, (2 * HALF_Z) / 10]),
             "components": [{"type": "MeshRenderer", "shape": "plane", "colour": "#2fc4d966", "castShadows": False,
                            "water": True}, {"type": "WaterLook"}]},
            box("KillVolume", (0, -4, 0), (80, 2, 80), None, "KILLItem", True, True),
            direction,
            {"name": "RVLane", "position": [0, 0.3, -4.0], "rotation": [-90, 0, 0],
             "comment": "turned so that the spot's local y runs toward the near wall: a longer robot places the item farther out",
             "children": [{"name": "RVSpot"}]},
            {"name": "Chunks", "children": chunks},
        ],
    }


def arch(reach):
    """Joint positions of a folded arm: a mast and two elbows arched over the base, segments of
    about reach / 3. The last segment comes out longer; the chain's explicit `reach` is the limit."""
    mast = 0.5
    s = (reach - mast) / 3
    end_d = 2.5
    x1 = (end_d - s) / 2
    h = math.sqrt(max(s * s - x1 * x1, 0.01))
    return [(0, mast, 0), (0, mast + h, x1 + 0.0), (0, mast + h, end_d - x1)], (0, 0, end_d)


def robot_template(level):
    radius = ROBOT_RADIUS[level]
    reach = radius + 0.6
    joints, end = arch(reach)
    world = [POOL_ORIGIN[i] + BASE[i] for i in range(3)]
    seg_lengths = [math.dist(joints[0], joints[1]), math.dist(joints[1], joints[2]), math.dist(joints[2], end)]
    joint_objs = []
    for i, (p, ln) in enumerate(zip(joints, seg_lengths)):
        joint_objs.append({
            "name": f"Joint{i}", "position": r3(p),
            # Seen from the pool camera, nearly straight down, the arm's arch does not show, so its
            # shadow read as a second, folded arm: the segments cast none; the base and the magnet
            # head still do.
            "children": [{"name": "Segment", "scale": r3([1.3, 1.3, ln]),
                          "components": [{"type": "MeshRenderer", "model": "robot_arm_segment", "colour": "#ffffff",
                                          "castShadows": False}]},
                         {"name": "Hub", "scale": [1.4] * 3,
                          "components": [{"type": "MeshRenderer", "model": "robot_joint",
                                                         "colour": "#ffffff"}]}],
        })
    legs = []
    for i, (lx, lz) in enumerate(((-0.55, 0.45), (0.55, 0.45), (0.55, -0.45), (-0.55, -0.45))):
        legs.append({"name": f"Leg{i}", "position": r3([lx, -0.35, lz]), "scale": [0.18, 0.25, 0.18],
                     "components": [{"type": "Animator"}, {"type": "TriggerPulse", "factor": 1.6}],
                     "children": [{"name": "Visual", "scale": r3([1 / 0.18, 1 / 0.25, 1 / 0.18]),
                                   "components": [{"type": "MeshRenderer", "model": "robot_leg",
                                                   "colour": "#ffffff"}]}]})
    return {
        "name": f"Robot{level}",
        "position": r3(world),
        "components": [
            {"type": "RobotController", "Level": level, "maxChunkID": level,
             "endPointTransform": "EndPoint", "targetControlTransform": "Target",
             "radiusOfSphereControl": radius, "needCamFollow": True,
             "MagnetPosTransform": "EndPoint/MagnetMount",
             "legsAnimatorList": [f"Legs/Leg{i}" for i in range(4)]},
            {"type": "JointChain", "joints": [f"Joint{i}" for i in range(3)], "endPoint": "EndPoint",
             "target": "Target", "reach": round(reach, 3), "speed": 9.0, "endRadius": 0.45},
        ],
        "children": [
            {"name": "Body", "scale": [ROBOT_LOOK] * 3,
             "components": [{"type": "MeshRenderer", "model": "robot_base", "colour": ROBOT_COLOUR[level]}]},
            {"name": "Head", "position": r3([0, 0.3 * ROBOT_LOOK, -0.28 * ROBOT_LOOK]), "scale": [ROBOT_LOOK] * 3,
             "components": [{"type": "MeshRenderer", "model": "robot_head", "node": f"head_{level}",
                             "colour": "#ffffff"}]},
            {"name": "Legs", "scale": [ROBOT_LOOK] * 3, "children": legs},
        ] + joint_objs + [
            {"name": "EndPoint", "position": r3(end), "children": [{"name": "MagnetMount"}]},
            {"name": "Target", "position": r3(end), "rotation": [-90, 180, 0],
             "comment": "local x runs against the joystick's x, local y with the joystick's y (toward the far wall)"},
        ],
    }


def magnet_template(mid, force, kinds, colour, gold):
    return {
        "name": f"MagnetHead{mid}",
        "components": [{"type": "MagnetController", "id": mid, "attractionForce": force,
                        "headAnimator": "Visual", "itemsIdList": kinds, "useGoldHead": gold,
                        "goldhead": "Visual/Gold", "normalHead": "Visual/Normal",
                        "suckEffects": ["Catch/Sparkle", "Catch/Splash"]}],
        "children": [
            {"name": "Head", "tag": "MagnetCollider", "components": [{"type": "SphereCollider", "radius": 0.45}]},
            {"name": "Visual", "scale": [HEAD_LOOK] * 3,
             "components": [{"type": "Animator"}, {"type": "TriggerPulse", "factor": 1.25}],
             "children": [
                 {"name": "Normal",
                  "components": [{"type": "MeshRenderer", "model": "magnet", "node": f"magnet_{mid}",
                                  "colour": "#ffffff"}]},
                 {"name": "Gold", "active": False,
                  "components": [{"type": "MeshRenderer", "model": "magnet", "node": "magnet_gold",
                                  "colour": "#ffffff"}]},
             ]},
            # A catch in the water: gold-white sparkles and a splash of drops, in the world (their own
            # random stream, so that they change nothing in the game).
            {"name": "Catch", "position": [0, 1.2, 0], "children": [
                {"name": "Sparkle", "components": [{"type": "ParticleEffect", "duration": 0.12, "emissionRate": 90,
                                                    "lifetime": 0.55, "startSpeed": 3.2, "startSize": 0.32,
                                                    "colour": "#fff6b0", "gravity": 0.3, "upward": 0.6,
                                                    "ownRandom": True}]},
                {"name": "Splash", "components": [{"type": "ParticleEffect", "duration": 0.1, "emissionRate": 120,
                                                   "lifetime": 0.6, "startSpeed": 4.5, "startSize": 0.26,
                                                   "colour": "#d8fbffe6", "gravity": 1.2, "upward": 1.6,
                                                   "ownRandom": True}]}]},
            {"name": "Volume",
             "components": [{"type": "SphereCollider", "isTrigger": True, "radius": 1.8},
                            {"type": "MagnetCollider", "windLinesPS": "WindLines"}],
             "children": [{"name": "WindLines",
                           "components": [{"type": "ParticleEffect", "loop": True, "emissionRate": 30,
                                           "lifetime": 0.35, "startSpeed": -4.0, "startSize": 0.06,
                                           "colour": "#ffffffcc"}]}]},
        ],
    }


def write(name, templates):
    OUT.mkdir(parents=True, exist_ok=True)
    with open(OUT / f"{name}.json", "w") as f:
        json.dump({"templates": templates}, f, indent=1)
        f.write("\n")


def main():
    rng = random.Random(20261223)
    write("DirtItems", dirt_templates())
    write("PoolLevels", [level_template(p, rng) for p in sorted(POOLS)])
    write("Robots", [robot_template(level) for level in range(len(ROBOT_RADIUS))])
    write("MagnetHeads", [magnet_template(*m) for m in MAGNETS])


if __name__ == "__main__":
    main()
