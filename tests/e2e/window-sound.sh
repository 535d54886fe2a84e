#!/usr/bin/env bash
# The window's sound and settings: the settings panel over the park, checked by its picture
# (docs/window-settings.png is the same view), and the mixed output of SDL's disk audio driver: not silent
# once the character picks up bags (the music turned down to 0, so what is heard is the effects),
# silent when the save says "sound" 0.
PP_BUILD=release  # the sanitizers add nothing to what this checks (see lib.bash)
source "$(dirname "$0")/lib.bash"
source "$(dirname "$0")/window-lib.bash"

# 1. The settings panel: the music down two steps, vibration switched off.
D="$WORK/settings"
"$SIM" --data-dir "$D" --set tutorial=1 --seconds 0.1 >/dev/null 2>&1 || fail "could not prepare the save"
printf '%s\n' 'wait 1' 'button SettingsButton' 'button MusicVolumeDown' 'button MusicVolumeDown' \
  'button VibrationToggle' 'wait 0.5' > "$WORK/settings.txt"
run_ok "$BIN" --data-dir "$D" --size 540x960 --script "$WORK/settings.txt" --screenshot "$WORK/settings.png" --at 2 \
  || fail "the settings run failed: $(tail -n 5 "$WORK/err")"
python3 - "$WORK/settings.png" <<'PY' || fail "the settings panel does not show what it should (above)"
import sys
from pngcheck import *
w, h, rows = read_png(sys.argv[1])
ui = Canvas(w, h)
problems = []
# Places follow the settings block of tools/make_park_layout.py (the card at (540, 1000), 1560 high).
checks = [("the card", (300, 605), (200, 40), "#163a5f"),
          ("sound ON", (790, 1540), (240, 104), "#2fb34a"),
          ("vibration OFF", (790, 1030), (240, 104), "#7a8692"),
          ("fullscreen OFF", (790, 860), (240, 104), "#7a8692"),
          ("quality", (790, 690), (240, 104), "#2f6fd6"),
          ("reset progress", (340, 520), (400, 110), "#c0392b"),
          ("quit", (760, 520), (320, 110), "#5c636e"),
          ("resume", (540, 330), (520, 140), "#ff8c42"),
          ("the music's - button", (610, 1370), (96, 96), "#ff8c42")]
for name, centre, size, colour in checks:
    p = drawn(rows, ui, centre, size, colour)
    if p:
        problems.append(f"{name}: {p}")
# The music bar is filled to 80 %: green up to there, dark after.
x0, y = ui.px(755 - 85, 1370)
x1, _ = ui.px(755 + 85, 1370)
bar = [rows[y][x] for x in range(x0 + 4, x1 - 4)]
filled = sum(green(p) for p in bar) / len(bar)
if not 0.65 <= filled <= 0.9:
    problems.append(f"the music bar is {filled:.0%} green, not 80 %")
for p in problems:
    print(p, file=sys.stderr)
sys.exit(1 if problems else 0)
PY

# 2. The sound itself: a cleaning run leaves bags at pool 0's pickup area, then the window
# walks the character there, once with sound on and once with "sound" 0.
P="$WORK/prepared"
printf '%s\n' 'goto PumpMachine0' 'button GoButton' 'wait 2' 'clean' 'button HomeButton' 'wait 3' 'quit' > "$WORK/clean.txt"
"$SIM" --data-dir "$P" --set tutorial=1 --set musicVolume=0.0 --script "$WORK/clean.txt" --seconds 300 \
  >/dev/null 2>"$WORK/prep.err" || fail "could not prepare the bags: $(tail -n 3 "$WORK/prep.err")"
cp -r "$P" "$WORK/quiet"
"$SIM" --data-dir "$WORK/quiet" --set sound=0 --seconds 0.05 >/dev/null 2>&1 || fail "could not switch sound off"
printf '%s\n' 'goto PickupArea0' 'wait 1.5' 'quit' > "$WORK/pickup.txt"
for run in prepared quiet; do
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$WORK/$run.raw" run_ok "$BIN" --data-dir "$WORK/$run" --size 360x640 \
    --script "$WORK/pickup.txt" || fail "the $run run failed: $(tail -n 5 "$WORK/err")"
  [ -s "$WORK/$run.raw" ] || fail "the $run run wrote no audio"
done
python3 - "$WORK/prepared.raw" "$WORK/quiet.raw" <<'PY' || fail "the mixed output is wrong"
import array, sys
def peak(path):
    a = array.array("h")
    with open(path, "rb") as f:
        a.frombytes(f.read())
    return max(map(abs, a)) if a else 0
on, off = peak(sys.argv[1]), peak(sys.argv[2])
problems = []
if on < 2000:
    problems.append(f"picking up bags is silent (peak {on})")
if off != 0:
    problems.append(f"sound off, yet the output peaks at {off}")
for p in problems:
    print(p, file=sys.stderr)
sys.exit(1 if problems else 0)
PY
echo "window-sound: the settings panel is drawn; bags are heard, and nothing with sound off"
