"""The web game's canvas pictures, checked by colour in regions like the desktop window tests
(same PNG reader and colour names: tests/e2e/pngcheck.py). The canvas is the game's portrait
720 x 1280.

    pictures.py CHECK FILE.png      CHECK: first-run | park | start | playing
Exit 0 when the picture shows what it should; else one line per problem on standard error.
"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from pngcheck import (DECK, Canvas, colour_count, drawn, hex_rgb, hsv, near, pool_water, read_png,  # noqa: E402
                      region, under_dim)

W, H = 720, 1280


def dirt(p):
    """The leaves, autumn orange, seen through the water."""
    hh, s, v = hsv(p)
    return 15 <= hh <= 65 and s > 0.35 and v > 0.35


def cleaning_water(p):
    """The cleaning level's water from its murkiest (olive, at the very start: the murk clears as
    the first items go) to turquoise; the deck and the dirt are yellower still."""
    h, s, v = hsv(p)
    return 85 <= h <= 205 and s > 0.1 and v > 0.25


def water_share(rows, test=cleaning_water):
    water = region(rows, 0, 360, 720, 1100, 3)
    return sum(map(test, water)) / len(water)


def first_run(rows):
    """The first run opens in the cleaning of pool 0: the robot at rest at the near wall, the
    dirt of the first band in front of it, under the murky water."""
    problems = []
    share = water_share(rows)
    if share < 0.6:
        problems.append(f"pool water is {share:.0%} of the pool; pixel (360, 400) is {rows[400][360]}")
    # The robot (yellow) is left out of the dirt count.
    near_band = [rows[y][x] for y in range(800, 1130, 2) for x in range(0, 720, 2)
                 if not (280 <= x < 440 and 940 <= y < 1200)]
    if sum(map(dirt, near_band)) < 0.01 * len(near_band):
        problems.append(f"hardly any dirt in front of the robot ({sum(map(dirt, near_band))} pixels)")
    # Inside the side walls, whose lawn-lit edges pass for dirt, and below the HUD's gear.
    if sum(map(dirt, region(rows, 60, 130, 660, 600, 2))) > 0.002 * len(near_band):
        problems.append("dirt far from the robot, where the first band cannot be")
    # Yellow through the water; more orange while the water is at its murkiest.
    base = sum(1 for p in region(rows, 315, 1070, 395, 1130)
               if 45 <= hsv(p)[0] <= 95 and hsv(p)[1] > 0.3 and hsv(p)[2] > 0.5)
    if base < 300:
        problems.append(f"the robot base: {base} pixels of its yellow in (315, 1070)-(395, 1130), not 300")
    return problems


def park(rows):
    """The park: its deck fills the view (bright, or under the start screen's veil), and the
    cleaning's water does not."""
    problems = []
    view = region(rows, 0, 120, 720, 1200, 4)
    deck = sum(near(p, hex_rgb(DECK), 20) or near(p, under_dim(hex_rgb(DECK)), 20) for p in view) / len(view)
    if deck < 0.3:
        problems.append(f"the deck is {deck:.0%} of the view, not 30%: not the park; pixel (360, 600) is {rows[600][360]}")
    share = water_share(rows, pool_water)
    if share >= 0.6:
        problems.append(f"pool water is {share:.0%} of the middle: still the cleaning view")
    return problems


def play_button(rows):
    """Whether the start screen's PLAY button (460 x 150 canvas units, 260 up) is drawn: a problem
    text when it is not."""
    ui = Canvas(W, H)
    return drawn(rows, ui, (ui.size[0] / 2, 260), (460, 150), "#ff8c42")


def start_screen(rows):
    """A launch with the tutorial done: the park under the start screen, its PLAY button."""
    problems = park(rows)
    why = play_button(rows)
    if why:
        problems.append(f"no PLAY button: {why}")
    return problems


def playing(rows):
    """The park after PLAY: the start screen gone."""
    problems = park(rows)
    if not play_button(rows):
        problems.append("the PLAY button is still there")
    return problems


CHECKS = {"first-run": first_run, "park": park, "start": start_screen, "playing": playing}


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in CHECKS:
        sys.exit(f"usage: pictures.py {'|'.join(CHECKS)} FILE.png")
    check, path = sys.argv[1], sys.argv[2]
    w, h, rows = read_png(path)
    if (w, h) != (W, H):
        problems = [f"size {w}x{h}, not {W}x{H}"]
    elif colour_count(rows) < 8:
        problems = [f"blank: only {colour_count(rows)} colours"]
    else:
        problems = CHECKS[check](rows)
    for p in problems:
        print(f"{os.path.basename(path)}: {p}", file=sys.stderr)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
