#!/usr/bin/env bash
# Shows the desktop application as a user sees it on a laptop: runs orvessa-screenshots on a virtual
# X display of 1366 x 768 over every example spectrum and every real test file of the shared folder
# the build is configured with, and writes one PNG per state (the screen-*.png ones: the whole screen).
#   tools/screenshots/screenshots.sh [build-dir [out-dir]]
#   ORVESSA_SCREEN=1024x600 tools/screenshots/screenshots.sh ...   (another screen size)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"
out="${2:-$build/screenshots/x11}"

for tool in xvfb-run xauth; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing: scripts/setup.sh installs it" >&2
    exit 1
  fi
done

shared="$(sed -n 's/^ORVESSA_SHARED_DIR:PATH=//p' "$build/CMakeCache.txt")"
testdata=()
if [ -n "$shared" ] && [ -d "$shared/testdata" ]; then
  testdata=(--testdata "$shared/testdata")
fi

cmake --build "$build" --target orvessa-screenshots examples
rm -rf "$out"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 ${ORVESSA_SCREEN:-1366x768}x24" \
  "$build/bin/orvessa-screenshots" --out "$out" --examples "$build/examples" "${testdata[@]}"
echo "Pictures in $out"
