# Shared by the picture tests: a private Xvfb, the desktop program started from
# a folder of its own (so its settings file is the test's), captures of its
# picture area and a few measures of a capture. Expects $tavik; sets $work.

work=$(mktemp -d)
xvfb_pid=""
tavik_pid=""
cleanup() {
  stop_tavik
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Failures are counted, so one run reports every check.
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A free display number: Xvfb writes the one it took to the given descriptor.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
exec 3>&-
export DISPLAY=":$(cat "$work/display")"
export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy

# start_tavik PROGRAM_FOLDER CURRENT_FOLDER [ROM]: a copy of the program in
# PROGRAM_FOLDER, so its settings file is PROGRAM_FOLDER/tavik.ini, if the
# caller wrote one. Waits for the window.
start_tavik() {
  local folder=$1 current=$2
  shift 2
  cp "$tavik" "$folder/tavik"
  launch_tavik "$folder/tavik" "$current" "$folder/log" "$@"
}

# launch_tavik PROGRAM CURRENT_FOLDER LOG [ROM]: the program where it is.
launch_tavik() {
  local program=$1 current=$2 log=$3
  shift 3
  (cd "$current" && exec "$program" "$@") >"$log" 2>&1 &
  tavik_pid=$!
  for _ in $(seq 100); do
    main_window=$(xdotool search --name '^Tavik' 2>/dev/null | head -1)
    [ -n "$main_window" ] && return 0
    sleep 0.1
  done
  echo "the window did not appear; the program said:"
  cat "$log"
  return 1
}

# Asks the program to quit, and forces it after 5 s.
stop_tavik() {
  [ -n "$tavik_pid" ] || return 0
  kill "$tavik_pid" 2>/dev/null
  for _ in $(seq 50); do kill -0 "$tavik_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$tavik_pid" 2>/dev/null; then
    echo "warning: the program ignored SIGTERM for 5 s; killed"
    kill -9 "$tavik_pid" 2>/dev/null
  fi
  wait "$tavik_pid" 2>/dev/null
  tavik_pid=""
}

# The GL picture area is the main window's only child window.
capture_picture() {
  local child
  child=$(xwininfo -id "$main_window" -children | awk '/^ +0x/ { print $1; exit }')
  [ -n "$child" ] && import -window "$child" "$1"
}

# Captures until two in a row, half a second apart, agree: a still picture
# however slowly the machine runs.
capture_still() {
  local last="$work/last.png" changed
  capture_picture "$last" || return 1
  for _ in $(seq 20); do
    sleep 0.5
    capture_picture "$1" || return 1
    changed=$(changed_fraction "$last" "$1")
    is_above 0.001 "$changed" && return 0
    cp "$1" "$last"
  done
  echo "the picture does not stand still"
  return 1
}

# The share of pixels that differ by more than 2 % between two captures.
changed_fraction() {
  local count
  count=$(compare -metric AE -fuzz 2% "$1" "$2" null: 2>&1)
  convert "$1" -format "%[fx:${count%% *} / (w * h)]" info:
}

# "warm lit red blue": the shares of warm pixels (red over twice the blue) and
# of lit ones, the mean red and blue. The lights' blue and magenta never give
# a warm pixel on the plain white sheet; the logo's gold does under any light.
# The shares are counted on every fourth pixel each way, which is as telling
# and much quicker.
scene_colours() {
  local warm lit means
  warm=$(convert "$1" -sample 25% -fx '(r > 0.15 && r > 2 * b) ? 1 : 0' -format '%[fx:mean]' info:)
  lit=$(convert "$1" -sample 25% -fx 'max(r, max(g, b)) > 0.2 ? 1 : 0' -format '%[fx:mean]' info:)
  means=$(convert "$1" -format '%[fx:mean.r] %[fx:mean.b]' info:)
  echo "$warm $lit $means"
}

# "brightness across along": mean grey level, mean difference between
# vertically and between horizontally neighbouring pixels.
picture_measures() {
  local grey="$work/grey.png"
  convert "$1" -colorspace gray "$grey"
  local mean across along
  mean=$(convert "$grey" -format '%[fx:mean]' info:)
  across=$(convert "$grey" \( +clone -roll +0+1 \) -compose difference -composite \
    -format '%[fx:mean]' info:)
  along=$(convert "$grey" \( +clone -roll +1+0 \) -compose difference -composite \
    -format '%[fx:mean]' info:)
  echo "$mean $across $along"
}

# is_above A B: A > B for decimal numbers.
is_above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
