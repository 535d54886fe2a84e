"""The one palette every model is painted from (docs/art.md shows it)."""

PALETTE = {
    # neutrals
    "white": "#ffffff",
    "cream": "#fff4dc",
    "sand": "#f2d7a0",
    "steel": "#8e9aaf",
    "graphite": "#4a5060",
    "ink": "#1d2030",
    # water park blues
    "aqua": "#2ec4d6",
    "aqua_light": "#8fe8f2",
    "pool_blue": "#1f8fd6",
    "navy": "#163a5f",
    # warm accents
    "coral": "#ff6b35",
    "tangerine": "#ff8c42",
    "cherry": "#ff3b5c",
    "sun": "#ffc531",
    "gold": "#ffd23f",
    # greens
    "leaf": "#5fb35a",
    "lime": "#a3e048",
    "jungle": "#2e8b57",
    "money": "#2fb34a",
    "money_light": "#9be58f",
    # cool accents
    "violet": "#7b61ff",
    "teal": "#00b3a4",
    "royal": "#2f6fd6",
    # woods and earth
    "wood": "#d9a066",
    "bark": "#8a5a2b",
    "rock": "#7d7f8c",
    "mud": "#6b4f2a",
    # details
    "chrome": "#dfe8f2",
    "mist": "#c9d6e8",
    "mist_dark": "#b1c2da",
    "butter": "#ffe28a",
    "autumn": "#ff9f1c",
    "bottle": "#3ecf8e",
    "sack": "#e0b04a",
    "bin_bag": "#34507a",
    "bin_bag_light": "#8fb0d8",
    "blossom": "#ff7ab8",
    "blush": "#ff9a8a",
    # the figures' default skin (a look's skinColour replaces it)
    "skin": "#f6c89f",
}


def rgba(name_or_hex):
    h = PALETTE.get(name_or_hex, name_or_hex).lstrip("#")
    # Blender's colour inputs are linear; the palette is sRGB.
    def lin(c):
        c = c / 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    return (lin(int(h[0:2], 16)), lin(int(h[2:4], 16)), lin(int(h[4:6], 16)), 1.0)


if __name__ == "__main__":
    # Writes docs/palette.png: a labelled swatch per colour (ImageMagick).
    import subprocess
    import sys
    from pathlib import Path
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2] / "docs" / "palette.png"
    font = subprocess.run(["fc-match", "-f", "%{file}", "League Spartan"], capture_output=True, text=True).stdout
    tiles = []
    for name, hx in PALETTE.items():
        r, g, b = (int(hx[i:i + 2], 16) for i in (1, 3, 5))
        ink = "#1d2030" if 0.299 * r + 0.587 * g + 0.114 * b > 150 else "#ffffff"
        tiles.append(["(", "-size", "150x80", f"xc:{hx}", "-fill", ink, "-font", font, "-pointsize", "17",
                  "-gravity", "center", "-annotate", "+0+0", f"{name}\n{hx}", ")"])
    cols = 7
    rows = []
    for k in range(0, len(PALETTE), cols):
        rows.append(["("] + [a for t in tiles[k:k + cols] for a in t] + ["+append", ")"])
    cmd = ["convert"] + [a for r in rows for a in r] + ["-append", "-depth", "8", str(out)]
    subprocess.run(cmd, check=True)
    print(f"wrote {out}")
