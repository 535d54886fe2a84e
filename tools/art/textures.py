"""Generated textures (numpy -> Blender image -> embedded PNG): pool tiles, deck
planks, grass, paving. Each is made once per name and packed into the .glb."""
import numpy as np

import bpy

SIZE = 128


def _hex(h):
    h = h.lstrip("#")
    return np.array([int(h[i:i + 2], 16) for i in (0, 2, 4)], dtype=np.float32) / 255.0


def _noise(rng, n, octaves=3):
    out = np.zeros((n, n), np.float32)
    for o in range(octaves):
        k = 2 ** (o + 2)
        g = rng.random((k, k)).astype(np.float32)
        # Tileable: bilinear upsampling with wrap-around.
        xs = np.arange(n) * k / n
        i0 = np.floor(xs).astype(int)
        t = xs - i0
        i1 = (i0 + 1) % k
        rows = g[i0][:, None, :] * (1 - t)[:, None, None] + g[i1][:, None, :] * t[:, None, None]
        rows = rows[:, 0, :]
        full = rows[:, i0] * (1 - t)[None, :] + rows[:, i1] * t[None, :]
        out += full / (2 ** o)
    return out / out.max()


def tiles(n=SIZE, count=8, base="#2ec4d6", alt="#48d3e3", grout="#e8fbff", seed=3):
    """Square tiles `count` x `count` with light grout, a few tiles in `alt`."""
    rng = np.random.default_rng(seed)
    img = np.zeros((n, n, 3), np.float32)
    cell = n // count
    for j in range(count):
        for i in range(count):
            c = _hex(alt) if rng.random() < 0.25 else _hex(base)
            c = c * (0.96 + 0.06 * rng.random())
            img[j * cell:(j + 1) * cell, i * cell:(i + 1) * cell] = c
    g = max(1, cell // 8)
    for k in range(count):
        img[k * cell:k * cell + g, :] = _hex(grout)
        img[:, k * cell:k * cell + g] = _hex(grout)
    return img


def planks(n=SIZE, count=4, base="#f7e2b8", seed=5):
    """Pale deck planks running along u, `count` across, with a soft grain and thin gaps."""
    rng = np.random.default_rng(seed)
    img = np.zeros((n, n, 3), np.float32)
    grain = _noise(rng, n, 4)
    w = n // count
    for k in range(count):
        shade = 0.97 + 0.05 * rng.random()
        band = _hex(base) * shade
        img[k * w:(k + 1) * w] = band[None, None, :] * (0.96 + 0.05 * grain[k * w:(k + 1) * w, :, None])
        img[k * w:k * w + 2] = _hex(base) * 0.8
        # The butt joint of this plank, somewhere along it.
        x = int(rng.integers(0, n - 2))
        img[k * w:(k + 1) * w, x:x + 2] = _hex(base) * 0.85
    return np.clip(img, 0, 1)


def grass(n=SIZE, base="#7fcf5a", seed=7):
    rng = np.random.default_rng(seed)
    nz = _noise(rng, n, 4)
    img = _hex(base)[None, None, :] * (0.86 + 0.2 * nz[:, :, None])
    # Blades: short bright and dark flecks.
    for _ in range(n * 3):
        x, y = rng.integers(0, n, 2)
        f = 1.18 if rng.random() < 0.5 else 0.8
        img[y:y + 3, x] = np.clip(img[y:y + 3, x] * f, 0, 1)
    return np.clip(img, 0, 1)


def paving(n=SIZE, base="#f4e4c8", seed=9):
    """Large light paving slabs, 2 x 2 per texture, for the paths."""
    rng = np.random.default_rng(seed)
    nz = _noise(rng, n, 3)
    img = _hex(base)[None, None, :] * (0.93 + 0.08 * nz[:, :, None])
    h = n // 2
    for k in (0, h):
        img[k:k + 3, :] = _hex(base) * 0.78
        img[:, k:k + 3] = _hex(base) * 0.78
    return np.clip(img, 0, 1)


MAKERS = {
    "pool_tiles": lambda: tiles(),
    "wall_tiles": lambda: tiles(base="#ffffff", alt="#d6f6fb", grout="#9fdbe6", count=8, seed=4),
    "floor_tiles": lambda: tiles(base="#5fd6e6", alt="#7fe3f0", grout="#c9f6fb", count=8, seed=6),
    "deck_planks": lambda: planks(),
    "grass": lambda: grass(),
    "paving": lambda: paving(),
}

_made = {}


def image(name):
    if name in _made and _made[name].name in bpy.data.images:
        return _made[name]
    px = MAKERS[name]()
    n = px.shape[0]
    img = bpy.data.images.new(name, n, n, alpha=False)
    rgba = np.ones((n, n, 4), np.float32)
    # Blender stores rows bottom-up; the arrays are top-down.
    rgba[:, :, :3] = px[::-1]
    img.pixels.foreach_set(rgba.ravel())
    img.file_format = "PNG"
    img.pack()
    _made[name] = img
    return img
