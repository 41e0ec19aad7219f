#!/usr/bin/env bash
# A windowed run under a virtual X server: the demo mission at 640x480 with
# the HUD, presented through SDL's window, renderer and texture. Frame limits
# imply headless, so the run is ended the way a desktop would end it: by
# SIGTERM, which SDL turns into a quit event, after the frame-10 screenshot.
set -euo pipefail
kestrune=$1 mkdemo=$2
command -v xvfb-run >/dev/null || { echo "xvfb-run missing"; exit 77; }
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
"$mkdemo" "$t/core"
set +e
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  out=$1; shift
  "$@" & pid=$!
  for _ in $(seq 600); do
    grep -q "^wrote " "$out" 2>/dev/null && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -TERM "$pid" 2>/dev/null
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid"' _ "$t/out" \
  "$kestrune" "$t/core/campaigns/missions/core/demo01.mis" --assets "$t/core" --no-sound --no-ui \
  --size 640,480 --hud --shot-at "10:$t/s.png" >"$t/out" 2>"$t/err"
rc=$?
set -e
fail() { echo "$1"; echo "stdout:"; cat "$t/out"; echo "stderr:"; cat "$t/err"; exit 1; }
[ "$rc" = 0 ] || fail "exit $rc"
grep -qx "wrote $t/s.png (640x480) at frame 10" "$t/out" || fail "no screenshot line"
grep -q "^render: [0-9]* frames in " "$t/out" || fail "no render line"
if grep -q "^SDL_" "$t/err"; then fail "SDL failed"; fi
/usr/bin/python3 - "$t/s.png" <<'PY' || fail "screenshot content"
import sys
from PIL import Image
im = Image.open(sys.argv[1])
assert im.size == (640, 480) and im.mode == "RGBA", (im.size, im.mode)
assert (255, 220, 120, 255) in set(im.getdata()), "no HUD text"
PY
echo "window run ok"
