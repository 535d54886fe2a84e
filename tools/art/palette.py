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
    # skin (the customers' looks tint these white-based materials)
    "skin": "#f6c89f",
}


def rgba(name_or_hex):
    h = PALETTE.get(name_or_hex, name_or_hex).lstrip("#")
    # Blender's colour inputs are linear; the palette is sRGB.
    def lin(c):
        c = c / 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    return (lin(int(h[0:2], 16)), lin(int(h[2:4], 16)), lin(int(h[4:6], 16)), 1.0)
