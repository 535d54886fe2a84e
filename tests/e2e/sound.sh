#!/usr/bin/env bash
# The sounds of one loop of the park, as the simulator's events file records them: the robot's
# suction and its sucked items while cleaning, bags picked up and shredded, money landing and
# collected, payment ticks and the unlock fanfare, in that order, with the music cross-fading at
# the mode switches. With "sound" 0 nothing plays; "sfxVolume" 0.5 halves every gain.
# Then the settings panel through its buttons: it pauses the game and its values survive a relaunch.
PP_BUILD=release  # the sanitizers add nothing to what this checks (see lib.bash)
source "$(dirname "$0")/lib.bash"

cat > "$WORK/loop.txt" <<'EOF2'
goto PumpMachine0
button GoButton
wait 2
clean
button HomeButton
wait 3
goto PickupArea0
wait 2
goto Shredder
wait 4
goto ShredderMoneyPile
wait 4
goto LockedItem1
EOF2
run_loop() {  # DIR EXTRA_SET...
  local dir="$1"; shift
  "$SIM" --data-dir "$dir" --set tutorial=1 --set coins=0 "$@" --script "$WORK/loop.txt" --until pool-unlocked:1 \
    --seconds 400 >"$dir.out" 2>"$dir.err" || fail "the loop failed ($*): $(tail -n 3 "$dir.err")"
}
run_loop "$WORK/on"
run_loop "$WORK/off" --set sound=0
run_loop "$WORK/half" --set sfxVolume=0.5

python3 - "$WORK/on/events.jsonl" "$WORK/off/events.jsonl" "$WORK/half/events.jsonl" <<'PY' || fail "the loop's sounds are wrong"
import json, sys
def load(p):
    return [json.loads(l) for l in open(p)]
on, off, half = (load(p) for p in sys.argv[1:4])
cues = [e["cue"] for e in on if e.get("kind") == "sound" and "cue" in e]
problems = []
want = ["item_suck", "pool_clean", "bag_pickup", "bag_shred", "money_land", "money_collect", "pay_tick", "pool_unlock"]
# In this order (other sounds between them): customers' money lands on the desk's pile early too.
i = 0
for w in want:
    while i < len(cues) and cues[i] != w:
        i += 1
    if i == len(cues):
        problems.append(f"no {w} after the sounds before it in {want}; played: {sorted(set(cues))}")
        break
loops = [(e["loop"], e["on"]) for e in on if e.get("kind") == "sound" and "loop" in e]
for l in ("robot_suction", "shredder_run"):
    if (l, True) not in loops or (l, False) not in loops:
        problems.append(f"the {l} loop did not start and stop: {loops}")
music = [e["track"] for e in on if e.get("kind") == "music"]
if music[:3] != ["music_park", "music_clean", "music_park"]:
    problems.append(f"music switches {music}")
# Bursts are thinned: no cue twice within 50 ms.
last = {}
for e in on:
    if e.get("kind") == "sound" and "cue" in e:
        if e["cue"] in last and e["t"] - last[e["cue"]] < 0.05 - 1e-6:
            problems.append(f"{e['cue']} twice within 50 ms at {e['t']}")
            break
        last[e["cue"]] = e["t"]
if any(e.get("kind") == "sound" for e in off):
    problems.append("sound off still played: " + str([e for e in off if e.get("kind") == "sound"][:3]))
gain = lambda evs: {e["cue"]: e["gain"] for e in evs if e.get("kind") == "sound" and "cue" in e and e["cue"] == "pool_unlock"}
full, halved = gain(on).get("pool_unlock"), gain(half).get("pool_unlock")
if full is None or halved is None or abs(halved - full / 2) > 0.002:
    problems.append(f"sfxVolume 0.5 gives {halved} against {full}")
for p in problems:
    print(p, file=sys.stderr)
sys.exit(1 if problems else 0)
PY

# The settings panel: the gear opens it (the game stands still), its buttons change the keys.
D="$WORK/settings"
cat > "$WORK/settings.txt" <<'EOF2'
wait 1
button SettingsButton
snapshot
wait 2
snapshot
button MusicVolumeDown
button MusicVolumeDown
button SfxVolumeDown
button SoundToggle
button VibrationToggle
button SettingsResumeButton
wait 1
snapshot
quit
EOF2
"$SIM" --data-dir "$D" --set tutorial=1 --script "$WORK/settings.txt" --dump-store >"$WORK/settings.out" \
  2>"$WORK/settings.err" || fail "the settings script failed: $(tail -n 3 "$WORK/settings.err")"
store="$(tail -n 1 "$WORK/settings.out")"
[ "$(json_get "$store" 'round(d["musicVolume"], 3)')" = 0.8 ] || fail "musicVolume not 0.8: $store"
[ "$(json_get "$store" 'round(d["sfxVolume"], 3)')" = 0.9 ] || fail "sfxVolume not 0.9: $store"
[ "$(json_get "$store" 'd["sound"]')" = 0 ] || fail "sound not 0: $store"
[ "$(json_get "$store" 'd["vibration"]')" = 0 ] || fail "vibration not 0: $store"
open1="$(grep '^{"t"' "$WORK/settings.out" | sed -n 1p)"
open2="$(grep '^{"t"' "$WORK/settings.out" | sed -n 2p)"
[ "$(json_get "$open1" '"SettingsPanel" in d["panels"]')" = True ] || fail "the panel did not open: $open1"
# Paused: time stands still while the panel is open, and runs again after Resume.
after="$(grep '^{"t"' "$WORK/settings.out" | sed -n 3p)"
[ "$(json_get "$open1" 'd["timeScale"]')" = 0.0 ] && [ "$(json_get "$open2" 'd["timeScale"]')" = 0.0 ] \
  || fail "the game did not stand still under the panel: $open2"
[ "$(json_get "$after" 'd["timeScale"]')" = 1.0 ] || fail "Resume did not restart time: $after"
[ "$(json_get "$after" '"SettingsPanel" in d["panels"]')" = False ] || fail "Resume left the panel open: $after"
# A relaunch keeps them, and the panel shows them (nothing resets them at start).
first_lines=$(wc -l < "$D/events.jsonl")
printf 'wait 0.5\nbutton SettingsButton\nbutton SettingsResumeButton\nquit\n' > "$WORK/again.txt"
"$SIM" --data-dir "$D" --script "$WORK/again.txt" --dump-store >"$WORK/again.out" 2>&1 || fail "relaunch failed"
again="$(tail -n 1 "$WORK/again.out")"
[ "$(json_get "$again" 'round(d["musicVolume"], 3)')" = 0.8 ] && [ "$(json_get "$again" 'd["sound"]')" = 0 ] \
  || fail "the settings did not survive a relaunch: $again"
if tail -n +"$((first_lines + 1))" "$D/events.jsonl" | grep -q '"kind":"sound"'; then fail "sound off, yet the relaunch played sounds"; fi
echo "sound: the loop's cues in order, sound off silent, effects at half gain; settings kept across launches"
