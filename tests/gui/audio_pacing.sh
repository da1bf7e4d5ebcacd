#!/usr/bin/env bash
# Runs the desktop program on a cartridge with sound under Xvfb, with SDL's
# disk audio driver standing in for the sound card, and checks that the sound
# queue holds the emulation to 60 frames a second: after about 5 s the disk
# file holds about 5 s of sound and the title reads 58-62 FPS. With
# MuteSound=1 the frame clock paces instead and nothing but silence is played.
# Usage: audio_pacing.sh TAVIK_BINARY CARTRIDGE RESOURCES_FOLDER (the
# project's own cartridge, whose music never stops)
set -u
tavik=$1 rom=$2 resources=$3

. "$(dirname "$0")/picture_lib.sh"
export SDL_AUDIODRIVER=disk

# One run of the program from its own folder, so that its settings file is
# the test's; leaves "FPS sound-bytes non-zero-bytes" in $folder/result.
run() {
  local mute=$1 folder="$work/run$1"
  mkdir -p "$folder"
  printf '[Emulation]\nMuteSound=%s\n' "$mute" >"$folder/tavik.ini"
  if ! SDL_DISKAUDIOFILE="$folder/sound.raw" start_tavik "$folder" "$resources" "$rom"; then
    echo "0 0 0" >"$folder/result"
    return
  fi
  sleep 5.5
  local bytes nonzero title
  bytes=$(stat -c %s "$folder/sound.raw" 2>/dev/null || echo 0)
  nonzero=$(tr -d '\000' <"$folder/sound.raw" 2>/dev/null | wc -c)
  # A second in which a loaded machine starves the program counts fewer
  # frames; pacing at another rate never shows 58-62.
  wait_for 20 paced_title
  stop_tavik
  local fps=${title##*: }
  echo "MuteSound=$mute: title '$title', $bytes bytes of sound" \
    "($(awk "BEGIN { printf \"%.2f\", $bytes / 88200 }") s), $nonzero non-zero"
  echo "${fps:-0} $bytes $nonzero" >"$folder/result"
}

# Sets title to the window's title; true when it shows 58-62 frames a second.
paced_title() {
  title=$(xdotool search --name '^Tavik - FPS' getwindowname 2>/dev/null | head -1)
  local fps=${title##*: }
  [ "${fps:-0}" -ge 58 ] 2>/dev/null && [ "$fps" -le 62 ]
}

run 0
read -r fps bytes nonzero <"$work/run0/result"
[ "$fps" -ge 58 ] && [ "$fps" -le 62 ] || fail "with sound the title shows $fps FPS"
# The device opens at start-up: about 5.5 s of 16-bit mono at 44100 Hz.
[ "$bytes" -ge $((88200 * 4)) ] && [ "$bytes" -le $((88200 * 7)) ] ||
  fail "the sound file holds $bytes bytes after about 5.5 s"
[ "$nonzero" -gt 88200 ] || fail "the sound file is (nearly) silent: $nonzero non-zero bytes"

run 1
read -r fps bytes nonzero <"$work/run1/result"
[ "$fps" -ge 58 ] && [ "$fps" -le 62 ] || fail "muted, the title shows $fps FPS"
[ "$nonzero" -eq 0 ] || fail "muted, $nonzero non-zero bytes of sound were played"

[ "$failures" -eq 0 ] && echo "PASS"
exit $((failures > 0))
