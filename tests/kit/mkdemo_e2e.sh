#!/usr/bin/env bash
# mkdemo end to end: the written core is a sound archive plus config, the same
# bytes on every run, and failures come back as the documented exit codes.
set -u
mkdemo=$1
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

[ "$failed" -eq 0 ] && echo "mkdemo_e2e: ok"
exit "$failed"
