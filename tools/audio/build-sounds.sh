#!/usr/bin/env bash
# Rebuilds every sound in assets/audio/: synthesises them (make_sounds.py), checks the samples,
# and encodes them to Ogg Vorbis. Effects at quality 4, the music loops at quality 1 (they are
# long and mono), so the folder stays small.
set -euo pipefail
HERE="$(cd "$(dirname "$0")" && pwd)"
ROOT="$(cd "$HERE/../.." && pwd)"
"$HERE/setup.sh"
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
# Debian's own Python, where python3-numpy and python3-scipy are.
/usr/bin/python3 "$HERE/make_sounds.py" "$WORK" --check
mkdir -p "$ROOT/assets/audio"
for wav in "$WORK"/*.wav; do
  name="$(basename "$wav" .wav)"
  quality=4
  case "$name" in music_*) quality=1 ;; esac
  oggenc --quiet --quality "$quality" --discard-comments -o "$ROOT/assets/audio/$name.ogg" "$wav"
done
echo "build-sounds: $(ls "$ROOT"/assets/audio/*.ogg | wc -l) files in assets/audio ($(du -sh "$ROOT/assets/audio" | cut -f1))"
