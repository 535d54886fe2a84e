#!/usr/bin/python3
"""Draws the game's icon (a pool with a swim ring on a park-green tile) at
16, 22, 24, 32, 48, 64, 128, 256 and 512 px into assets/icons/ (the small
sizes are the ones menus and panels ask the icon theme for), and the web page's
app icons into apps/poolpark/web/icons/: the tile at 192 and 512 px, and a
maskable 512 px form (opaque grass to the edges, the picture inside the middle
80 % circle a launcher may cut to). Plain numpy, supersampled for smooth edges,
written as PNG with zlib: no image library needed.

    /usr/bin/python3 tools/art/make_icon.py
"""
import struct
import zlib
from pathlib import Path

import numpy as np

SIZES = (16, 22, 24, 32, 48, 64, 128, 256, 512)
WEB_SIZES = (192, 512)
WEB_MASKABLE_SIZES = (512,)
SUPER = 4
# Small sizes take more samples a pixel: their edges are most of the picture.
SUPER_SMALL = 8
ROOT = Path(__file__).resolve().parents[2]
OUT = ROOT / "assets" / "icons"
WEB_OUT = ROOT / "apps" / "poolpark" / "web" / "icons"
# The maskable form's picture, shrunk so that the deck's corners stay inside the safe circle.
MASKABLE_SCALE = 0.75

# The game's palette: park green, deck white, water turquoise, ring red, coin gold.
GRASS = (0x5C, 0xC8, 0x4A)
GRASS_DARK = (0x3E, 0xA5, 0x3A)
DECK = (0xF7, 0xF3, 0xE8)
WATER = (0x1F, 0xC8, 0xE0)
WATER_DEEP = (0x12, 0x8E, 0xD6)
RING_RED = (0xF0, 0x3C, 0x3C)
WHITE = (0xFF, 0xFF, 0xFF)
GOLD = (0xFF, 0xC8, 0x2A)
GOLD_DARK = (0xE0, 0x9A, 0x10)


def rounded_rect(x, y, x0, y0, x1, y1, r):
    cx = np.clip(x, x0 + r, x1 - r)
    cy = np.clip(y, y0 + r, y1 - r)
    return (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def paint(img, mask, colour, alpha=1.0):
    c = np.array(colour, dtype=np.float64) / 255.0
    a = mask[..., None] * alpha
    img[..., :3] = img[..., :3] * (1 - a) + c * a
    img[..., 3:] = np.maximum(img[..., 3:], a)


def draw(n, maskable=False):
    sup = SUPER if n >= 64 else SUPER_SMALL
    s = n * sup
    y, x = np.mgrid[0:s, 0:s].astype(np.float64) / s  # 0..1, y down
    img = np.zeros((s, s, 4))
    if maskable:
        # Grass to every edge (a launcher's mask may show any of it), the tile drawn smaller on top.
        img[..., :3] = np.array(GRASS_DARK) / 255.0
        img[..., 3] = 1.0
        x = 0.5 + (x - 0.5) / MASKABLE_SCALE
        y = 0.5 + (y - 0.5) / MASKABLE_SCALE
    # The tile: rounded, grass with a soft diagonal shade.
    tile = rounded_rect(x, y, 0.02, 0.02, 0.98, 0.98, 0.2)
    shade = np.clip((x + y) / 2, 0, 1)
    grass = np.array(GRASS) * (1 - shade[..., None] * 0.35) + np.array(GRASS_DARK) * shade[..., None] * 0.35
    img[..., :3] = np.where(tile[..., None], grass / 255.0, img[..., :3])
    img[..., 3] = np.maximum(img[..., 3], tile)
    # The deck around the pool, then the water with a depth gradient.
    paint(img, rounded_rect(x, y, 0.12, 0.16, 0.88, 0.86, 0.12), DECK)
    water = rounded_rect(x, y, 0.18, 0.22, 0.82, 0.80, 0.08)
    depth = np.clip((y - 0.22) / 0.58, 0, 1)[..., None]
    wcol = (np.array(WATER) * (1 - depth) + np.array(WATER_DEEP) * depth) / 255.0
    img[..., :3] = np.where(water[..., None], wcol, img[..., :3])
    # Light ripples on the water.
    for k, yy in enumerate((0.34, 0.50, 0.66)):
        wave = np.abs(y - (yy + 0.025 * np.sin((x + k * 0.3) * 18))) < 0.012
        paint(img, wave & water & (x > 0.24) & (x < 0.76), WHITE, 0.55)
    # A swim ring: red and white quarters.
    cx, cy = 0.42, 0.52
    d = np.hypot(x - cx, y - cy)
    ring = (d > 0.075) & (d < 0.17)
    ang = np.arctan2(y - cy, x - cx)
    red = ((np.floor((ang + np.pi) / (np.pi / 2)).astype(int)) % 2) == 0
    paint(img, ring & red, RING_RED)
    paint(img, ring & ~red, WHITE)
    # A gold coin at the top right: money is the game.
    cx, cy = 0.76, 0.22
    d = np.hypot(x - cx, y - cy)
    paint(img, d < 0.13, GOLD_DARK)
    paint(img, d < 0.105, GOLD)
    dollar = (np.abs(x - cx) < 0.014) & (np.abs(y - cy) < 0.07)
    paint(img, dollar, GOLD_DARK)
    # Down-sample: the mean of each sup×sup block, with premultiplied colour.
    pre = img.copy()
    pre[..., :3] *= pre[..., 3:]
    small = pre.reshape(n, sup, n, sup, 4).mean(axis=(1, 3))
    a = small[..., 3:]
    small[..., :3] = np.where(a > 0, small[..., :3] / np.maximum(a, 1e-9), 0)
    return (np.clip(small, 0, 1) * 255 + 0.5).astype(np.uint8)


def write_png(path, rgba):
    h, w, _ = rgba.shape
    raw = b"".join(b"\x00" + rgba[row].tobytes() for row in range(h))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    path.write_bytes(png)


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for n in SIZES:
        write_png(OUT / f"poolpark-{n}.png", draw(n))
        print(f"wrote {OUT / f'poolpark-{n}.png'}")
    WEB_OUT.mkdir(parents=True, exist_ok=True)
    for n in WEB_SIZES:
        write_png(WEB_OUT / f"poolpark-{n}.png", draw(n))
        print(f"wrote {WEB_OUT / f'poolpark-{n}.png'}")
    for n in WEB_MASKABLE_SIZES:
        write_png(WEB_OUT / f"poolpark-maskable-{n}.png", draw(n, maskable=True))
        print(f"wrote {WEB_OUT / f'poolpark-maskable-{n}.png'}")


if __name__ == "__main__":
    main()
