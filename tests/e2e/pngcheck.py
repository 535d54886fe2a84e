"""Reads the desktop program's screenshots (8-bit RGB/RGBA PNG, standard library only) and names
the colours the picture checks look for. Pixels are (r, g, b); rows[y][x], origin top-left."""
import colorsys
import struct
import zlib


def read_png(path):
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, f"unsupported PNG {depth} {colour}"
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
    bpp = 3 if colour == 2 else 4
    raw, stride = zlib.decompress(idat), w * bpp
    rows, prev = [], bytearray(stride)
    for y in range(h):
        f = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
            elif f != 0:
                raise AssertionError(f"bad filter {f} in row {y}")
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(w)])
        prev = line
    return w, h, rows


def hsv(p):
    h, s, v = colorsys.rgb_to_hsv(*(c / 255 for c in p))
    return h * 360, s, v


def turquoise(p):
    h, s, v = hsv(p)
    return 165 <= h <= 205 and s > 0.3 and v > 0.25


def pool_water(p):
    """A cleaning level's water over its tiles: a murky grey-green while dirty, turquoise when
    clean (the lawn is a far more saturated green)."""
    h, s, v = hsv(p)
    return (112 <= h <= 205 and s > 0.1 and v > 0.25) or (80 <= h < 112 and 0.1 < s < 0.35 and v > 0.25)


def green(p):
    h, s, v = hsv(p)
    return 100 <= h <= 160 and s > 0.3 and v > 0.2


def gold(p):
    """The HUD's coin: the same gold on the counter, the prices and the flying coins."""
    h, s, v = hsv(p)
    return 35 <= h <= 55 and s > 0.5 and v > 0.5


def under_dim(rgb, dim=(11, 26, 46), alpha=0x70 / 255):
    """A colour seen through the start screen's dimming veil."""
    return tuple(round(c * (1 - alpha) + d * alpha) for c, d in zip(rgb, dim))


def dark(p):
    return max(p) < 90


def near(p, rgb, tolerance=14):
    return all(abs(a - b) <= tolerance for a, b in zip(p, rgb))


# The park's deck as drawn: the planks' colour (tools/art/textures.py, `planks`).
DECK = "#f7e2b8"


def hex_rgb(text):
    text = text.lstrip("#")
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def region(rows, x0, y0, x1, y1, step=1):
    return [rows[y][x] for y in range(y0, y1, step) for x in range(x0, x1, step)]


def colour_count(rows):
    return len({p for r in rows[::8] for p in r[::8]})


class Canvas:
    """The HUD's canvas units (1080 x 1920 scaled to the screen, halfway between matching the
    width and the height; origin bottom-left) in screen pixels, to find a HUD element's place at
    any window size."""

    def __init__(self, w, h, ref=(1080, 1920), match=0.5):
        import math
        self.w, self.h = w, h
        self.scale = math.exp((1 - match) * math.log(w / ref[0]) + match * math.log(h / ref[1]))
        self.size = (w / self.scale, h / self.scale)

    def px(self, x, y):
        """Canvas point (from the bottom-left corner) to a screen pixel."""
        return round(x * self.scale), round(self.h - y * self.scale)


def drawn(rows, ui, centre, size, colour, share=0.6, tolerance=24):
    """Whether most of a HUD rect (canvas centre and size; its caption aside) is `colour`.
    Returns a problem text, or None."""
    (x, y), (bw, bh) = centre, size
    x0, y1 = ui.px(x - bw * 0.4, y - bh * 0.4)
    x1, y0 = ui.px(x + bw * 0.4, y + bh * 0.4)
    box = region(rows, x0, y0, x1, y1)
    if sum(near(p, hex_rgb(colour), tolerance) for p in box) >= share * len(box):
        return None
    return f"not drawn in ({x0}, {y0})-({x1}, {y1}); its middle is {rows[(y0 + y1) // 2][(x0 + x1) // 2]}"


class Hud:
    """Where the HUD puts its pieces at this window's shape (src/game/ui/HudLayout.cpp, no safe
    insets): canvas rects as (x0, y0, x1, y1), origin bottom-left, and the panels' scale."""

    def __init__(self, ui):
        self.ui = ui
        cw, ch = ui.size
        self.landscape = cw > ch
        self.m = 28.0 if self.landscape else 24.0
        self.bottom = 0.06 * ch
        self.bar_middle = ch - self.m - 65
        self.bar_bottom = ch - self.m - 130

    def gear(self):
        cw, ch = self.ui.size
        return (cw - self.m - 130, ch - self.m - 130, cw - self.m, ch - self.m)

    def coins(self):
        return (self.m, self.bar_middle - 50, self.m + 340, self.bar_middle + 50)

    def home(self):
        ch = self.ui.size[1]
        top = ch - self.m if self.landscape else self.bar_bottom - self.m
        return (self.m, top - 170, self.m + 170, top)

    def gauge(self):
        left = self.home()[2] + self.m if self.landscape else self.m
        return (left, self.bar_middle - 35, self.gear()[0] - self.m, self.bar_middle + 35)

    def panel(self):
        """The upgrade panels' rect and scale."""
        cw, ch = self.ui.size
        m, low = self.m, self.bottom + self.m / 2
        if self.landscape:
            high, width = self.bar_bottom - m, cw - m - 0.56 * cw
            s = max(0.1, min(1.0, (high - low) / 780, width / 980))
            y0 = (low + high - 780 * s) / 2
            return (cw - m - 980 * s, y0, cw - m, y0 + 780 * s), s
        high, width = max(0.42 * ch, low + 1), cw - 2 * m
        s = max(0.1, min(1.0, (high - low) / 780, width / 980))
        return ((cw - 980 * s) / 2, low, (cw + 980 * s) / 2, low + 780 * s), s

    def in_panel(self, x, y):
        """A point given from the panel's middle in its own units, as a canvas point."""
        (x0, y0, x1, y1), s = self.panel()
        return ((x0 + x1) / 2 + x * s, (y0 + y1) / 2 + y * s)
