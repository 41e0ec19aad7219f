#!/usr/bin/env bash
# A windowed start under a virtual X server: SDL must start, make its window,
# renderer and texture, and tear them down again.
set -euo pipefail
kestrune=$1 mkdemo=$2
command -v xvfb-run >/dev/null || { echo "xvfb-run missing"; exit 77; }
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
"$mkdemo" "$t/core"
set +e
xvfb-run -a -s "-screen 0 1280x1024x24" "$kestrune" --campaign --assets "$t/core" --no-sound --no-ui \
  --size 800,600 >"$t/out" 2>"$t/err"
rc=$?
set -e
expected_out="resources: 26 files from 1 archive(s) + loose tree under $t/core"
# The campaign cannot start yet: the run goes through SDL and its end, then reports the failure.
[ "$rc" = 1 ] || { echo "exit $rc"; cat "$t/err"; exit 1; }
[ "$(cat "$t/out")" = "$expected_out" ] || { echo "stdout:"; cat "$t/out"; exit 1; }
grep -qx "campaign: not yet available" "$t/err" || { echo "stderr:"; cat "$t/err"; exit 1; }
if grep -q "^SDL_" "$t/err"; then echo "SDL failed:"; cat "$t/err"; exit 1; fi
echo "window run ok"
