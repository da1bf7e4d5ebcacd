#!/usr/bin/env bash
# Runs the desktop program without a cartridge under Xvfb and checks the
# title scene: two captures of the picture area some passes apart differ by a
# fifth of their pixels (the sheet waves), and with logo.jpg in the current folder the sheet carries the
# logo's warm gold, while without it the sheet is still drawn, lit (not flat
# white), in the lights' blue and magenta and with no warm pixel at all.
# Usage: title_scene.sh TAVIK_BINARY RESOURCES_FOLDER [SHOTS_FOLDER]
set -u
tavik=$1 resources=$2 shots=${3:-}
source "$(dirname "$0")/picture_lib.sh"

# Two captures of the idle scene run from the given folder: the first once it
# is drawn, the second once the sheet has waved enough, which takes some
# tenths of a second at 60 frames a second and longer on a loaded machine.
capture_pair() {
  local folder=$1 result=0
  start_tavik "$folder" "$folder" || return 1
  if capture_drawn "$folder/first.png"; then
    wait_for 20 capture_and_check "$folder/second.png" waved "$folder"
  else
    result=1
  fi
  stop_tavik
  return $result
}

waved() { is_above "$(changed_fraction "$1/first.png" "$1/second.png")" 0.2; }

check_animates() {
  local folder=$1 changed
  changed=$(changed_fraction "$folder/first.png" "$folder/second.png")
  echo "$2: $changed of the pixels changed between the captures"
  is_above "$changed" 0.2 || fail "$2: the scene does not animate (changed $changed)"
}

mkdir -p "$work/logo" "$work/plain"
cp "$resources/logo.jpg" "$work/logo/"

capture_pair "$work/logo" || fail "no capture of the scene with the logo"
check_animates "$work/logo" "with logo.jpg"
for shot in first second; do
  read -r warm lit red blue < <(scene_colours "$work/logo/$shot.png")
  echo "with logo.jpg, $shot: warm $warm, lit $lit, mean red $red, mean blue $blue"
  is_above "$warm" 0.05 || fail "with logo.jpg the $shot capture shows no warm colour ($warm)"
done

capture_pair "$work/plain" || fail "no capture of the scene without the logo"
check_animates "$work/plain" "without logo.jpg"
for shot in first second; do
  read -r warm lit red blue < <(scene_colours "$work/plain/$shot.png")
  echo "without logo.jpg, $shot: warm $warm, lit $lit, mean red $red, mean blue $blue"
  is_above 0.002 "$warm" || fail "without logo.jpg the $shot capture shows warm colours ($warm)"
  is_above "$lit" 0.3 || fail "without logo.jpg the $shot capture is mostly dark ($lit lit)"
  is_above "$blue" "$red" || fail "without logo.jpg the sheet is not in the lights' blue"
done

if [ -n "$shots" ]; then
  mkdir -p "$shots"
  cp "$work/logo/first.png" "$shots/title-logo-1.png"
  cp "$work/logo/second.png" "$shots/title-logo-2.png"
  cp "$work/plain/first.png" "$shots/title-plain-1.png"
  cp "$work/plain/second.png" "$shots/title-plain-2.png"
fi

[ "$failures" -eq 0 ] && echo "PASS"
exit $((failures > 0))
