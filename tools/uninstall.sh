#!/usr/bin/env bash
# Removes what `make install` put in place, under DESTDIR and the prefix the
# build folder was configured with. The file list comes from the build's own
# install rules, run into a scratch folder, so no earlier install's record is
# needed. Usage: uninstall.sh BUILD_FOLDER
set -euo pipefail
build=$1
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" >/dev/null
(cd "$stage" && find . ! -type d) | while read -r file; do
  rm -fv "${DESTDIR:-}${file#.}"
done
# Tavik's own folder goes too; shared ones like share/applications stay.
(cd "$stage" && find . -type d -name tavik) | while read -r folder; do
  [ -d "${DESTDIR:-}${folder#.}" ] && find "${DESTDIR:-}${folder#.}" -depth -type d -empty -delete
done
exit 0
