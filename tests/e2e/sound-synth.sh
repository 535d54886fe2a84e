#!/usr/bin/env bash
# The sound synthesiser (tools/audio/make_sounds.py): every sound it writes passes its checks (no
# clipping, the expected lengths, loops without a seam, no click at the end), and the checks catch
# a clipped effect and a loop whose end does not meet its start. Needs Debian's python3-numpy and
# python3-scipy (tools/audio/setup.sh); skipped without them, as playing and testing need neither.
source "$(dirname "$0")/lib.bash"
PY=/usr/bin/python3
if ! "$PY" -c "import numpy, scipy" 2>/dev/null; then
  echo "sound-synth: skipped: no numpy/scipy for $PY (tools/audio/setup.sh installs them)"
  exit 0
fi
TOOL="$(dirname "$0")/../../tools/audio/make_sounds.py"
"$PY" "$TOOL" "$WORK/wav" --check >"$WORK/out" 2>&1 || fail "the synthesiser's sounds fail its checks: $(cat "$WORK/out")"
# The same sounds as in assets/audio, no more, no fewer.
ours="$(cd "$WORK/wav" && ls | sed 's/\.wav$//' | sort)"
committed="$(cd "$(dirname "$0")/../../assets/audio" && ls | sed 's/\.ogg$//' | sort)"
[ "$ours" = "$committed" ] || fail "assets/audio does not hold what the synthesiser makes: $committed vs $ours"
"$PY" - "$TOOL" "$WORK" <<'PY' || fail "the synthesiser's checks miss a fault"
import importlib.util, sys
from pathlib import Path
spec = importlib.util.spec_from_file_location("make_sounds", sys.argv[1])
m = importlib.util.module_from_spec(spec)
spec.loader.exec_module(m)
import numpy as np
bad = Path(sys.argv[2]) / "bad"
bad.mkdir()
t = np.arange(int(0.2 * m.RATE)) / m.RATE
m.write_wav(bad / "bag_pickup.wav", np.clip(1.5 * np.sin(2 * np.pi * 440 * t) * (1 - t / 0.2), -1, 1))
loop = 0.8 * np.sin(2 * np.pi * 220.25 * np.arange(int(21 * m.RATE)) / m.RATE)  # ends a quarter cycle on
m.write_wav(bad / "music_park.wav", loop)
problems = m.check(bad)
want = ["bag_pickup: clips", "music_park: the loop's seam"]
missed = [w for w in want if not any(p.startswith(w) for p in problems)]
if missed:
    print(f"not caught: {missed}; reported: {problems}", file=sys.stderr)
sys.exit(1 if missed else 0)
PY
echo "sound-synth: every sound passes; a clipped effect and a broken loop seam are caught"
