#!/usr/bin/env bash
# tools/poolpark-balance on the build tree's simulator, with runs kept short
# (each stops when pool 1 is bought): a sweep of 2 configurations x 3 seeds x
# 2 player models writes the page and the CSV, whose figures agree with each
# run's events; a pool 1 no player can pay for is flagged as stuck; a run
# that crashes or hangs is reported and the rest completes; bad input gets
# one line and exit 2.
PP_BUILD=release  # the sanitizers add nothing to what this checks (see lib.bash)
source "$(dirname "$0")/lib.bash"
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
TOOL="$ROOT/tools/poolpark-balance"
SHORT=(--until pool-unlocked:1 --seconds 120 --quiet)

# 1. The sweep.
O="$WORK/sweep"
"$TOOL" --sim "$SIM" --set I_ECO_POOL_PRICE_TWO=25,40 --seeds 3 --players typical,slow --out "$O" "${SHORT[@]}" \
  >"$WORK/sweep.out" 2>"$WORK/sweep.err" || fail "the sweep failed: $(tail -n 3 "$WORK/sweep.err")"
[ -s "$O/report.html" ] || fail "no report.html"
grep -q "src='data:image/png;base64," "$O/report.html" || fail "the report has no embedded chart"
if grep -q "src='[^d]" "$O/report.html"; then fail "the report refers to files outside itself"; fi
grep -q "reaches the target\|misses the target" "$O/report.html" || fail "the report gives no verdict"
/usr/bin/python3 - "$O" <<'PY' || fail "runs.csv does not agree with the runs' events"
import csv, json, sys
from pathlib import Path
out = Path(sys.argv[1])
rows = list(csv.DictReader(open(out / "runs.csv")))
assert len(rows) == 12, f"{len(rows)} rows, not 12"
assert {r["I_ECO_POOL_PRICE_TWO"] for r in rows} == {"25", "40"}, "no column for the swept key"
assert {r["player"] for r in rows} == {"typical", "slow"}
assert sorted({r["seed"] for r in rows}) == ["0", "1", "2"]
for r in rows:
    assert r["status"] == "finished", f"{r['run']}: {r['status']} {r['error']}"
    first = {}
    for line in open(out / "runs" / r["run"] / "events.jsonl"):
        e = json.loads(line)
        first.setdefault(e.get("name"), e["t"])
    for column, event in (("unlock_pool1", "UnlockedPool:Pool_1"), ("clean_pool0", "Pool-0-Reached-By-User")):
        assert abs(float(r[column]) - first[event]) < 1e-3, f"{r['run']} {column} {r[column]} vs {first[event]}"
    assert r["unlock_pool2"] == "", "pool 2 cannot be bought in a run that stops at pool 1"
    ads = sum(1 for line in open(out / "runs" / r["run"] / "events.jsonl")
              if '"kind":"ad"' in line and '"shown":true' in line and '"type":"banner"' not in line)
    assert int(r["ads_rewarded"]) + int(r["ads_interstitial"]) == ads, f"{r['run']}: ads"
    spent = sum(float(r[c]) for c in r if c.startswith("time_"))
    assert abs(spent - float(r["sim_seconds"])) < 0.1, f"{r['run']}: time split {spent} vs {r['sim_seconds']}"
# A dearer pool 1 is bought later by the same player and seed.
by = {(r["player"], r["seed"], r["I_ECO_POOL_PRICE_TWO"]): float(r["unlock_pool1"]) for r in rows}
assert all(by[(p, s, "40")] > by[(p, s, "25")] for p, s, _ in by), "a dearer pool came as early"
PY

# The same run again gives the same figures: the players are deterministic under the seed.
"$TOOL" --sim "$SIM" --set I_ECO_POOL_PRICE_TWO=40 --seeds 1 --players slow --out "$WORK/again" "${SHORT[@]}" \
  >/dev/null 2>&1 || fail "the second sweep failed"
/usr/bin/python3 - "$O/runs.csv" "$WORK/again/runs.csv" <<'PY' || fail "a run with the same seed and player gave other figures"
import csv, sys
def row(path, run):
    r = next(r for r in csv.DictReader(open(path)) if r["run"] == run)
    return {k: v for k, v in r.items() if k not in ("run", "wall_seconds")}
first, again = row(sys.argv[1], "c1-slow-s0"), row(sys.argv[2], "c0-slow-s0")
assert first == again, {k: (first[k], again[k]) for k in first if first[k] != again[k]}
PY

# 2. A pool 1 dearer than anything a player earns in the run's time is flagged as stuck.
S="$WORK/stuck"
"$TOOL" --sim "$SIM" --set I_ECO_POOL_PRICE_TWO=1000000 --seeds 1 --players fast --out "$S" "${SHORT[@]}" \
  >/dev/null 2>"$WORK/stuck.err" || fail "the stuck sweep failed: $(tail -n 3 "$WORK/stuck.err")"
grep -q "time limit" "$S/runs.csv" || fail "the run was not ended by the time limit"
grep -q "pool 1 not bought in 120 s: it costs 1000000" "$S/runs.csv" || fail "runs.csv does not say it is stuck"
grep -q "class='warn'><b>I_ECO_POOL_PRICE_TWO=1000000</b>, fast player" "$S/report.html" \
  || fail "the report does not flag the configuration as stuck"
grep -q "No configuration reaches the pacing target" "$S/report.html" || fail "a stuck configuration met the target"

# 3. A run that crashes and one that hangs are reported; the others complete.
cat > "$WORK/flaky-sim" <<EOF
#!/usr/bin/env bash
case " \$* " in
  *" --seed 1 "*) kill -SEGV \$\$ ;;
  *" --seed 2 "*) exec sleep 600 ;;
esac
exec "$SIM" "\$@"
EOF
chmod +x "$WORK/flaky-sim"
F="$WORK/flaky"
"$TOOL" --sim "$WORK/flaky-sim" --seeds 3 --players perfect --timeout 30 --out "$F" --until tutorial-done \
  --seconds 60 --quiet >/dev/null 2>"$WORK/flaky.err" || fail "one bad run ended the sweep: $(tail -n 3 "$WORK/flaky.err")"
/usr/bin/python3 - "$F/runs.csv" <<'PY' || fail "the crashed and hung runs are not reported as such"
import csv, sys
status = {r["seed"]: r["status"] for r in csv.DictReader(open(sys.argv[1]))}
assert status == {"0": "finished", "1": "crashed", "2": "timed out"}, status
PY
grep -q "<b>crashed</b> (killed by signal 11" "$F/report.html" || fail "the page does not show the crash"
grep -q "<b>timed out</b>" "$F/report.html" || fail "the page does not show the hung run"

# 4. Bad input: one line, exit 2, and no run.
echo '{"I_ECO_POOL_PRICE_TWO": "25"}' > "$WORK/text.json"
echo '{"I_ECO_POOL_PRICE_TWO": 25, "I_PRICE": 3}' > "$WORK/unknown.json"
echo '[1, 2]' > "$WORK/array.json"
bad_case() {
  local want="$1"; shift
  set +e
  "$TOOL" --sim "$SIM" --out "$WORK/bad" "$@" >"$WORK/bad.out" 2>"$WORK/bad.err"
  local rc=$?
  set -e
  [ "$rc" = 2 ] || fail "$* exited $rc, not 2: $(cat "$WORK/bad.err")"
  [ "$(wc -l < "$WORK/bad.err")" = 1 ] || fail "$*: not one line: $(cat "$WORK/bad.err")"
  grep -q "^poolpark-balance: .*$want" "$WORK/bad.err" || fail "$*: $(cat "$WORK/bad.err")"
  [ ! -e "$WORK/bad/runs" ] || fail "$*: runs were started"
}
bad_case "unknown key I_ECO_POOL_PRICE_FIVE" --set I_ECO_POOL_PRICE_FIVE=10
bad_case "I_ECO_POOL_PRICE_TWO=abc: expected an integer" --set I_ECO_POOL_PRICE_TWO=25,abc
bad_case "I_ECO_TRASH_VALUE=1.5: expected an integer" --set I_ECO_TRASH_VALUE=1.5
bad_case "I_ECO_ENTRY_PRICE=99999999999: out of the 32-bit integer range" --set I_ECO_ENTRY_PRICE=99999999999
bad_case "B_RV_UNLIMITED_FREE=maybe: expected true or false" --set B_RV_UNLIMITED_FREE=maybe
bad_case "I_ECO_POOL_PRICE_TWO=\"25\": expected an integer" "$WORK/text.json"
bad_case "unknown key I_PRICE" "$WORK/unknown.json"
bad_case "expected a JSON object" "$WORK/array.json"
bad_case "zero runs" --seeds 0
bad_case "zero runs" --set I_ECO_POOL_PRICE_TWO=
bad_case "unknown player model lazy" --players typical,lazy

# 5. The tool knows exactly the keys, types and defaults the game reads.
/usr/bin/python3 - "$TOOL" "$ROOT/src/game/core/DVR.cpp" <<'PY' || fail "the tool's keys differ from the game's"
import importlib.machinery, re, sys
tool = importlib.machinery.SourceFileLoader("balance", sys.argv[1]).load_module()
game = {}
src = open(sys.argv[2]).read()
for key, default in re.findall(r'IntTunable \w+\{"(I_[A-Z_]+)", (-?[0-9]+),', src):
    game[key] = int(default)
for key, default in re.findall(r'Bool\("(B_[A-Z_]+)", (true|false)\)', src):
    game[key] = default == "true"
assert game == tool.KEYS, (game, tool.KEYS)
PY
echo "balance: sweep, stuck flag, failed runs and bad input checked"
