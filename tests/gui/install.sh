#!/usr/bin/env bash
# make install into a scratch DESTDIR: every file lands where it belongs, the
# desktop entry passes desktop-file-validate and opens .nes files with the
# installed program, the installed program started from another folder finds
# its logo (the title scene shows the logo's warm gold) and the example
# shaders by their relative names, and uninstalling removes it all again.
# Usage: install.sh BUILD_FOLDER SOURCE_FOLDER PREFIX [SHOTS_FOLDER]
set -u
build=$1 source_dir=$2 prefix=$3 shots=${4:-}
source "$(dirname "$0")/picture_lib.sh"

root="$work/root"
installed="$root$prefix"
DESTDIR=$root cmake --install "$build" >"$work/install.log" 2>&1 || {
  cat "$work/install.log"
  fail "make install failed"
}
echo "installed tree:"
(cd "$root" && find . | sort)

for file in bin/tavik bin/tavik-headless share/tavik/logo.jpg share/tavik/tavik-demo.nes \
  share/tavik/shaders/scanlines.frag share/tavik/shaders/scanlines.vert \
  share/tavik/shaders/sharpen.frag share/tavik/shaders/sharpen.vert \
  share/applications/tavik.desktop share/man/man6/tavik.6 \
  share/icons/hicolor/{16x16,32x32,48x48,128x128}/apps/tavik.png; do
  [ -f "$installed/$file" ] || fail "$prefix/$file was not installed"
done
[ -x "$installed/bin/tavik" ] || fail "the installed tavik cannot be run"

entry="$installed/share/applications/tavik.desktop"
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the desktop entry"
grep -qx "Exec=$prefix/bin/tavik %f" "$entry" || fail "the entry does not open a file with $prefix/bin/tavik"
grep -qx 'MimeType=application/x-nes-rom;' "$entry" || fail "the entry does not claim .nes files"

# From a folder that holds nothing of Tavik's, with the example shaders named
# relatively; the program's folder is writable here, so its settings live there.
mkdir -p "$work/elsewhere"
printf '[RenderSystem]\nUseFragmentShaders=1\nFragShaderPath=shaders/scanlines.frag\nVertShaderPath=shaders/scanlines.vert\n' \
  >"$installed/bin/tavik.ini"
if launch_tavik "$installed/bin/tavik" "$work/elsewhere" "$work/log"; then
  capture_drawn "$work/title.png" || fail "no capture of the installed program's window"
  stop_tavik
  read -r warm lit red blue < <(scene_colours "$work/title.png")
  echo "installed program: warm $warm, lit $lit, mean red $red, mean blue $blue"
  is_above "$warm" 0.05 || fail "the installed program shows no logo (warm $warm)"
  grep -q 'shader' "$work/log" && fail "the installed program did not find the shaders: $(cat "$work/log")"
  [ -n "$shots" ] && mkdir -p "$shots" && cp "$work/title.png" "$shots/installed-title.png"
else
  fail "the installed program did not start"
fi

rm -f "$installed/bin/tavik.ini"  # the user's own file, which uninstalling keeps
DESTDIR=$root bash "$source_dir/tools/uninstall.sh" "$build" >/dev/null || fail "uninstall failed"
left=$(cd "$root" && find . ! -type d)
[ -z "$left" ] || fail "uninstalling left: $left"
[ -e "$installed/share/tavik" ] && fail "uninstalling left share/tavik"

[ "$failures" -eq 0 ] && echo "PASS"
exit $((failures > 0))
