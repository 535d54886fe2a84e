#!/usr/bin/env bash
# The window's frame and start-up figures beside an empty SDL2 + OpenGL 3.3 window that clears and
# swaps (bench/empty-window/), in one run on one X server (Xvfb, Mesa's software renderer), so a
# shared, loaded machine weighs on both alike. Prints each figure and its ratio to the empty
# window's; the README's goals are written against these ratios.
#
# usage: bench/window-frames.sh [BUILD_DIR] [SECONDS]   (default build/release, 8 s a run)
# needs xvfb-run; the game runs with --autoplay in a fresh save for each quality.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/release}
seconds=${2:-8}
game=$build/apps/poolpark
empty=$build/bench/poolpark-empty-window
size=720x1280
for b in "$game" "$empty"; do [[ -x $b ]] || { echo "window-frames: no $b (build the release preset)" >&2; exit 1; }; done
work=$(mktemp -d)
trap '[[ -n ${KEEP:-} ]] || rm -rf "$work"' EXIT

# One X server for every run, as a player's desktop would be.
cat >"$work/inner.sh" <<'INNER'
    export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy
    now() { date +%s.%N; }
    for round in 1 2; do
        t0=$(now)
        "$empty" --size "$size" --seconds "$seconds" >"$work/empty-$round.txt"
        echo "exec $t0" >>"$work/empty-$round.txt"
        for q in low high auto; do
            t0=$(now)
            "$game" --assets "$here/assets" --data-dir "$work/save-$q-$round" --size "$size" --quality "$q" \
                --autoplay --screenshot "$work/$q-$round.png" --at "$seconds" --report >"$work/$q-$round.txt" 2>/dev/null
            echo "exec $t0" >>"$work/$q-$round.txt"
        done
    done
INNER
export here work game empty size seconds
xvfb-run -a -s "-screen 0 1280x1280x24" bash "$work/inner.sh"

python3 - "$work" <<'PY'
import re, sys, statistics
work = sys.argv[1]
def read(name):
    text = open(f"{work}/{name}").read()
    exec_at = float(re.search(r"^exec (\S+)", text, re.M).group(1))
    first = float(re.search(r"^first frame shown at (\S+)", text, re.M).group(1))
    game = re.search(r"^first game frame shown at (\S+)", text, re.M)
    mean = lambda label: float(re.search(label + r"frames \d+: median frame \S+ ms, mean frame (\S+) ms", text, re.M).group(1))
    out = {"first": first - exec_at}
    if game:
        out["game"] = float(game.group(1)) - exec_at
        out["frame"] = mean(r"^")
        out["first second"] = mean(r"^first second: ")
        out["last second"] = mean(r"^last second: ")
        out["scale"] = float(re.search(r"render scale (\S+)", text).group(1))
    else:
        out["frame"] = float(re.search(r"mean frame (\S+) ms", text).group(1))
    return out
rounds = [1, 2]
empty = {k: statistics.median(read(f"empty-{r}.txt")[k] for r in rounds) for k in ("first", "frame")}
print(f"empty window: frame {empty['frame']:.2f} ms, exec -> first frame {empty['first']:.3f} s")
for q in ("low", "high", "auto"):
    runs = [read(f"{q}-{r}.txt") for r in rounds]
    m = {k: statistics.median(run[k] for run in runs) for k in runs[0]}
    print(f"--quality {q}: frame {m['frame']:.2f} ms ({m['frame']/empty['frame']:.1f}x), "
          f"first second {m['first second']:.2f} ms ({m['first second']/empty['frame']:.1f}x), "
          f"last second {m['last second']:.2f} ms ({m['last second']/empty['frame']:.1f}x), "
          f"render scale {m['scale']:.2f}; exec -> first frame {m['first']:.3f} s "
          f"({m['first']/empty['first']:.2f}x), -> first game frame {m['game']:.3f} s ({m['game']/empty['first']:.2f}x)")
PY
