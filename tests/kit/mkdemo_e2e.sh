#!/usr/bin/env bash
# mkdemo end to end: the written core is a sound archive plus config, the same
# bytes on every run, and failures come back as the documented exit codes.
# The scenes are listed, written the same way twice and, given kestrune as
# the second argument, load with the summary each was made for.
set -u
mkdemo=$1
kestrune=${2:-}
command -v unzip >/dev/null || { echo "unzip not installed: skipped"; exit 77; }

tmp=$(mktemp -d "${TMPDIR:-/tmp}/mkdemo-e2e-XXXXXX")
trap 'rm -rf "$tmp"' EXIT
failed=0
fail() { echo "FAIL: $*"; failed=1; }

"$mkdemo" "$tmp/one/core" || fail "first run exited $?"
"$mkdemo" "$tmp/two/core" || fail "second run exited $?"

for core in "$tmp/one/core" "$tmp/two/core"; do
  got=$(unzip -tq "$core/demo.mgt" 2>&1)
  want="No errors detected in compressed data of $core/demo.mgt."
  [ "$got" = "$want" ] || fail "unzip -tq said: $got"
done
cmp "$tmp/one/core/demo.mgt" "$tmp/two/core/demo.mgt" || fail "demo.mgt differs between runs"
cmp "$tmp/one/core/mgt.cfg" "$tmp/two/core/mgt.cfg" || fail "mgt.cfg differs between runs"
diff -r "$tmp/one/core" "$tmp/two/core" >/dev/null || fail "the demo cores differ between runs"
# The demo entities name these; they are loose files, not archive members.
for spr in sprites/demo/human.spr sprites/demo/crate.spr; do
  [ "$(head -c 8 "$tmp/one/core/$spr" 2>/dev/null)" = "<sprite>" ] || fail "$spr missing or not a sprite file"
done
printf '%s\n' '{game.runMode}{1}' '{game.formationMode}{0}' '{sound.masterVolume}{100}' \
  '{sound.musicVolume}{60}' '{sound.sfxVolume}{100}' '{sound.speechVolume}{100}' >"$tmp/want.cfg"
cmp "$tmp/want.cfg" "$tmp/one/core/mgt.cfg" || fail "mgt.cfg is not the default config"

"$mkdemo" 2>"$tmp/err"
status=$?
[ "$status" -eq 2 ] || fail "no arguments exited $status, not 2"
grep -qx 'usage: mkdemo <core-folder>' "$tmp/err" || fail "no usage line: $(cat "$tmp/err")"
"$mkdemo" a b 2>/dev/null
status=$?
[ "$status" -eq 2 ] || fail "two arguments exited $status, not 2"

: >"$tmp/plain"
"$mkdemo" "$tmp/plain/core" 2>"$tmp/err"
status=$?
[ "$status" -eq 1 ] || fail "core under a regular file exited $status, not 1"
[ -s "$tmp/err" ] || fail "no message for a write error"

got=$("$mkdemo" --scene list)
[ "$got" = "$(printf '%s\n' room lights empty stray markers floor-white floor-map floor-clock point-light flicker \
  order remap anim-tile)" ] || fail "--scene list said: $got"
for scene in $got; do
  out=$("$mkdemo" --scene "$scene" "$tmp/s1/$scene") || fail "--scene $scene exited $?"
  [ "$out" = "$tmp/s1/$scene/campaigns/missions/core/scene.mis" ] || fail "--scene $scene printed: $out"
  "$mkdemo" --scene "$scene" "$tmp/s2/$scene" >/dev/null
  diff -r "$tmp/s1/$scene" "$tmp/s2/$scene" >/dev/null || fail "scene $scene differs between runs"
done
"$mkdemo" --scene nowhere "$tmp/nowhere" 2>"$tmp/err"
status=$?
[ "$status" -eq 2 ] || fail "an unknown scene exited $status, not 2"
grep -qx "mkdemo: unknown scene 'nowhere' (mkdemo --scene list names them)" "$tmp/err" ||
  fail "unknown scene said: $(cat "$tmp/err")"
[ -e "$tmp/nowhere" ] && fail "an unknown scene wrote files"
"$mkdemo" --scene 2>/dev/null
status=$?
[ "$status" -eq 2 ] || fail "--scene alone exited $status, not 2"

# load SCENE WANT [OPTION...]: the summary line holds WANT; stderr goes to $tmp/err.
# A sanitizer build would otherwise report the system libraries' own leaks.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/../lsan.supp"
load() {
  local scene=$1 want=$2
  shift 2
  local out
  out=$("$kestrune" "$tmp/s1/$scene/campaigns/missions/core/scene.mis" --assets "$tmp/s1/$scene" --no-ui \
    --no-sound --frames 1 "$@" 2>"$tmp/err") || fail "kestrune on $scene exited $?: $(cat "$tmp/err")"
  grep -qF -- "$want" <<<"$out" || fail "$scene: no '$want' in: $out"
}
if [ -n "$kestrune" ]; then
  load room "; entities 3 (2 animated); lights 0 (0 flickering); nav 17x17 cells (225 walkable); "
  [ -s "$tmp/err" ] && fail "room: stderr: $(cat "$tmp/err")"
  load room "spawn point         world (8, 0, 8); squad 1 placed [2] Scout @8,0,2" --squad scout
  load lights "; lights 3 (2 flickering); "
  load empty "; nav 0x0 cells (0 walkable); screen 0x0; "
  load stray "; nav 4096x17 cells (225 walkable); "
  grep -qx "nav grid clipped to 4096x17 (tiles span 100000005x17)" "$tmp/err" || fail "stray: stderr: $(cat "$tmp/err")"
  load markers "; entities 3 (2 animated); lights 1 (0 flickering); "
  load markers "; entities 6 (2 animated); lights 1 (0 flickering); " --markers
fi

[ "$failed" -eq 0 ] && echo "mkdemo_e2e: ok"
exit "$failed"
