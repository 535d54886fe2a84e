#!/usr/bin/env bash
# tools/poolpark-balance on the build tree's simulator, with runs kept short
# (each stops when the second pool, POOL 2, is bought): a sweep of 2
# configurations x 3 seeds x 2 player models writes the page and the CSV, whose
# figures agree with each run's events; a POOL 2 no player can pay for is
# flagged as stuck; a run that crashes or hangs is reported and the rest
# completes; the same sweep on a local Dask cluster of two workers, and on a
# scheduler and worker of its own reached with --scheduler, gives the same runs
# as on threads; Ctrl-C (SIGINT) mid-sweep cancels the queued runs,
# ends the running simulators and writes the report of those that finished;
# bad input gets one line and exit 2.
PP_BUILD=release  # the sanitizers add nothing to what this checks (see lib.bash)
source "$(dirname "$0")/lib.bash"
ROOT="$(cd "$(dirname "$0")/../.." && pwd)"
TOOL="$ROOT/tools/poolpark-balance"
SHORT=(--until pool-unlocked:1 --seconds 120 --quiet)

# 3. A run that crashes and one that hangs are reported; the others complete. The hung run
#    waits out a wall-clock limit ample enough for the real run to finish inside it on any
#    machine, so this sweep starts first and is checked after 2.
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
  --seconds 60 --quiet >/dev/null 2>"$WORK/flaky.err" &
BACKGROUND=($!)
trap 'kill "${BACKGROUND[@]}" 2>/dev/null || true; rm -rf "$WORK"' EXIT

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
    # Columns name the pools as the game does (POOL 1 is the first); the events count from 0.
    for column, event in (("unlock_pool2", "UnlockedPool:Pool_1"), ("clean_pool1", "Pool-0-Reached-By-User")):
        assert abs(float(r[column]) - first[event]) < 1e-3, f"{r['run']} {column} {r[column]} vs {first[event]}"
    assert r["unlock_pool3"] == "", "POOL 3 cannot be bought in a run that stops at POOL 2"
    ads = sum(1 for line in open(out / "runs" / r["run"] / "events.jsonl")
              if '"kind":"ad"' in line and '"shown":true' in line and '"type":"banner"' not in line)
    assert int(r["ads_rewarded"]) + int(r["ads_interstitial"]) == ads, f"{r['run']}: ads"
    spent = sum(float(r[c]) for c in r if c.startswith("time_"))
    assert abs(spent - float(r["sim_seconds"])) < 0.1, f"{r['run']}: time split {spent} vs {r['sim_seconds']}"
# A dearer pool 1 is bought later by the same player and seed.
by = {(r["player"], r["seed"], r["I_ECO_POOL_PRICE_TWO"]): float(r["unlock_pool2"]) for r in rows}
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

# 2. A POOL 2 dearer than anything a player earns in the run's time is flagged as stuck.
S="$WORK/stuck"
"$TOOL" --sim "$SIM" --set I_ECO_POOL_PRICE_TWO=1000000 --seeds 1 --players fast --out "$S" "${SHORT[@]}" \
  >/dev/null 2>"$WORK/stuck.err" || fail "the stuck sweep failed: $(tail -n 3 "$WORK/stuck.err")"
grep -q "time limit" "$S/runs.csv" || fail "the run was not ended by the time limit"
grep -q "POOL 2 not bought in 120 s: it costs 1000000" "$S/runs.csv" || fail "runs.csv does not say it is stuck"
grep -q "class='warn'><b>I_ECO_POOL_PRICE_TWO=1000000</b>, fast player" "$S/report.html" \
  || fail "the report does not flag the configuration as stuck"
grep -q "No configuration reaches the pacing target" "$S/report.html" || fail "a stuck configuration met the target"

# 3. The crashed and the hung run (started above).
wait "${BACKGROUND[0]}" || fail "one bad run ended the sweep: $(tail -n 3 "$WORK/flaky.err")"
/usr/bin/python3 - "$F/runs.csv" <<'PY' || fail "the crashed and hung runs are not reported as such"
import csv, sys
status = {r["seed"]: r["status"] for r in csv.DictReader(open(sys.argv[1]))}
assert status == {"0": "finished", "1": "crashed", "2": "timed out"}, status
PY
grep -q "<b>crashed</b> (killed by signal 11" "$F/report.html" || fail "the page does not show the crash"
grep -q "<b>timed out</b>" "$F/report.html" || fail "the page does not show the hung run"

# 4. The same sweep (its seed 0) on a local Dask cluster of two worker processes: each run
#    goes out as data and comes back as data, and every run is the same as on threads (its
#    figures and its events and save, byte for byte).
C="$WORK/cluster"
"$TOOL" --sim "$SIM" --set I_ECO_POOL_PRICE_TWO=25,40 --seeds 1 --players typical,slow --out "$C" "${SHORT[@]}" \
  --cluster local:2 >"$WORK/cluster.out" 2>"$WORK/cluster.err" || fail "the sweep on a local cluster failed: $(tail -n 3 "$WORK/cluster.err")"
grep -q "on a local Dask cluster of 2 worker(s)" "$WORK/cluster.out" || fail "the sweep did not run on the cluster: $(cat "$WORK/cluster.out")"
same_as_threads() {
  /usr/bin/python3 - "$O" "$1" <<'PY' || fail "$2: its runs differ from the threads' runs"
import csv, sys
from pathlib import Path
def rows(d):
    return {r["run"]: {k: v for k, v in r.items() if k != "wall_seconds"} for r in csv.DictReader(open(Path(d) / "runs.csv"))}
threads, cluster = rows(sys.argv[1]), rows(sys.argv[2])
assert len(cluster) == 4 and set(cluster) <= set(threads), (sorted(threads), sorted(cluster))
for run in cluster:
    diff = {k: (threads[run][k], cluster[run][k]) for k in threads[run] if threads[run][k] != cluster[run][k]}
    assert not diff, (run, diff)
    for name in ("events.jsonl", "save.db"):
        a, b = (Path(d) / "runs" / run / name for d in sys.argv[1:3])
        assert a.read_bytes() == b.read_bytes(), f"{run}: {name} differs"
PY
}
same_as_threads "$C" "the local cluster"

# 4b. The same on a cluster of its own (a scheduler and one worker of two threads, started
#     as a cluster's machines would start them), reached with --scheduler and no --sim: the
#     worker runs the poolpark-sim on its own PATH, from a folder of its own.
mkdir -p "$WORK/worker/bin" "$WORK/worker/cwd"
ln -s "$SIM" "$WORK/worker/bin/poolpark-sim"
(cd "$WORK/worker/cwd" && exec /usr/bin/dask scheduler --host 127.0.0.1 --port 0 --no-dashboard \
   --scheduler-file "$WORK/scheduler.json" >"$WORK/scheduler.log" 2>&1) &
BACKGROUND+=($!)
(cd "$WORK/worker/cwd" && PATH="$WORK/worker/bin:/usr/bin:/bin" exec /usr/bin/dask worker --nthreads 2 \
   --no-nanny --no-dashboard --local-directory "$WORK/worker/space" --scheduler-file "$WORK/scheduler.json" \
   >"$WORK/worker.log" 2>&1) &
BACKGROUND+=($!)
# The limit only bounds a failing test.
for _ in $(seq 3000); do grep -q "Registered to:" "$WORK/worker.log" 2>/dev/null && break; sleep 0.1; done
grep -q "Registered to:" "$WORK/worker.log" || fail "the worker did not join its scheduler: $(tail -n 3 "$WORK/worker.log")"
address="$(/usr/bin/python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["address"])' "$WORK/scheduler.json")" \
  || fail "the scheduler did not start: $(tail -n 3 "$WORK/scheduler.log")"
R="$WORK/remote"
(cd "$WORK" && env PATH=/usr/bin:/bin "$TOOL" --scheduler "$address" --set I_ECO_POOL_PRICE_TWO=25,40 --seeds 1 \
   --players typical,slow --out "$R" "${SHORT[@]}" >"$WORK/remote.out" 2>"$WORK/remote.err") \
  || fail "the sweep on --scheduler failed: $(tail -n 3 "$WORK/remote.err")"
grep -q "on the Dask cluster at $address (2 thread(s))" "$WORK/remote.out" || fail "not on the cluster: $(cat "$WORK/remote.out")"
same_as_threads "$R" "the cluster at --scheduler"
kill "${BACKGROUND[@]}" 2>/dev/null || true

# 5. Ctrl-C mid-sweep, on threads and on a local cluster: seeds 0 and 1 finish at once,
#    seeds 2 and 3 hang (two at a time), 4 and 5 wait in the queue. SIGINT then cancels 4
#    and 5 (they never start), ends 2 and 3, and the report holds seeds 0 and 1.
cat > "$WORK/slow-sim" <<EOF
#!/usr/bin/env bash
seed="\$(sed -n 's/.* --seed \([0-9]*\) .*/\1/p' <<<" \$* ")"
echo "\$seed" >> "$WORK/started"
[ "\$seed" -lt 2 ] || sleep 300
exec "$SIM" "\$@"
EOF
chmod +x "$WORK/slow-sim"
for where in threads cluster; do
  I="$WORK/int-$where"
  : > "$WORK/started"
  extra=(--jobs 2)
  [ "$where" = cluster ] && extra=(--cluster local:2)
  "$TOOL" --sim "$WORK/slow-sim" --seeds 6 --players perfect --until tutorial-done --seconds 60 --quiet \
    --out "$I" "${extra[@]}" >"$WORK/int.out" 2>"$WORK/int.err" &
  tool=$!
  # Both first runs collected (either may end first) and seeds 2 and 3 started; the limit
  # only bounds a failing test.
  for _ in $(seq 3000); do
    [ -d "$I/runs/c0-perfect-s0" ] && [ -d "$I/runs/c0-perfect-s1" ] && [ "$(grep -c . "$WORK/started")" -ge 4 ] && break
    sleep 0.1
  done
  [ -d "$I/runs/c0-perfect-s0" ] && [ -d "$I/runs/c0-perfect-s1" ] || fail "$where: the first runs never finished: $(cat "$WORK/int.err")"
  sleep 0.5
  kill -INT "$tool"
  set +e
  wait "$tool"
  rc=$?
  set -e
  [ "$rc" = 130 ] || fail "$where: the interrupted sweep exited $rc, not 130: $(tail -n 3 "$WORK/int.err")"
  grep -q "interrupted: 4 run(s) cancelled, 2 finished" "$WORK/int.err" || fail "$where: $(cat "$WORK/int.err")"
  if grep -q Traceback "$WORK/int.err"; then fail "$where: a traceback: $(cat "$WORK/int.err")"; fi
  [ "$(tail -n +2 "$I/runs.csv" | cut -d, -f1 | tr '\n' ' ')" = "c0-perfect-s0 c0-perfect-s1 " ] \
    || fail "$where: runs.csv holds other runs: $(cut -d, -f1,6 "$I/runs.csv")"
  grep -q "<b>Interrupted</b> (Ctrl-C): 2 of the 6 runs finished" "$I/report.html" || fail "$where: the report does not say it was interrupted"
  grep -q "reaches the target\|misses the target" "$I/report.html" || fail "$where: the interrupted report gives no verdict"
  if grep -qx "[45]" "$WORK/started"; then fail "$where: queued runs were started after Ctrl-C: $(tr '\n' ' ' < "$WORK/started")"; fi
  for _ in $(seq 300); do pgrep -f "$WORK/slow-sim" >/dev/null || break; sleep 0.1; done
  if pgrep -f "$WORK/slow-sim" >/dev/null; then fail "$where: simulators still run after Ctrl-C: $(pgrep -af "$WORK/slow-sim")"; fi
done

# 6. Bad input: one line, exit 2, and no run.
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
bad_case "--cluster remote:2: expected local:N" --cluster remote:2

# 7. The tool knows exactly the keys, types and defaults the game reads.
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
echo "balance: sweep, stuck flag, failed runs, a local Dask cluster and one at --scheduler, Ctrl-C and bad input checked"
