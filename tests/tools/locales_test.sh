#!/usr/bin/env bash
# The system locales that the tests run the program under (ensure_locales, tools/run/locales.sh):
# a locale that is there stays there while missing ones are generated, and two runs that find
# one missing at once generate it once. Over a stand-in `locale` and `locale-gen` that behave
# as Debian's: the archive is a file of locale names, and locale-gen without --keep-existing
# deletes it before it builds every locale of the list again.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
FAKE=$(mktemp -d)
trap 'rm -rf "$FAKE"' EXIT
export FAKE
export LOCALE_GEN_FILE=$FAKE/locale.gen LOCALES_LOCK=$FAKE/locales.lock
mkdir "$FAKE/bin"
export PATH=$FAKE/bin:$PATH

cat >"$FAKE/bin/locale" <<'EOF'
#!/usr/bin/env bash
echo >>"$FAKE/asked"
cat "$FAKE/archive" 2>/dev/null || true
EOF
# A generation that was told to stop halfway (the file gate) says so through at-gate and
# waits for a line on release before it adds anything.
cat >"$FAKE/bin/locale-gen" <<'EOF'
#!/usr/bin/env bash
echo "$*" >>"$FAKE/calls"
[ "${1:-}" = --keep-existing ] || rm -f "$FAKE/archive"
if [ -e "$FAKE/gate" ]; then
  rm "$FAKE/gate"
  echo >"$FAKE/at-gate"
  read -r _ <"$FAKE/release"
fi
while read -r name _; do
  case $name in '' | '#'*) continue ;; esac
  entry="${name%%.*}.utf8"
  grep -qx "$entry" "$FAKE/archive" 2>/dev/null || echo "$entry" >>"$FAKE/archive"
done <"$LOCALE_GEN_FILE"
EOF
chmod +x "$FAKE/bin/locale" "$FAKE/bin/locale-gen"

log() { :; }
# shellcheck source=../../tools/run/locales.sh
. "$ROOT/tools/run/locales.sh"

failures=0
check() { # what, got, expected
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: got '$2', expected '$3'" >&2
    failures=$((failures + 1))
  fi
}
listed() { sort "$FAKE/archive" 2>/dev/null | tr '\n' ' '; }
calls() { { wc -l <"$FAKE/calls"; } 2>/dev/null || echo 0; }
# A machine whose list enables `enabled` and whose archive holds `present`.
machine() { # enabled (names), present (names)
  rm -f "$FAKE/calls" "$FAKE/asked" "$FAKE/archive"
  printf '# en_GB.UTF-8 UTF-8\n# zh_TW.UTF-8 UTF-8\n' >"$LOCALE_GEN_FILE"
  local l
  for l in $1; do echo "$l.UTF-8 UTF-8" >>"$LOCALE_GEN_FILE"; done
  for l in $2; do echo "$l.utf8" >>"$FAKE/archive"; done
}
all="en_US.utf8 ja_JP.utf8 ko_KR.utf8 zh_CN.utf8 zh_TW.utf8 "
# Waits, up to a generous bound, until `condition` holds.
wait_until() { # what, condition...
  local what=$1 tries=0
  shift
  until "$@"; do
    tries=$((tries + 1))
    [ "$tries" -lt 12000 ] || {
      echo "FAIL: $what never came" >&2
      exit 1
    }
    sleep 0.01
  done
}
# The second run has gone past its first look: it waits for the lock (a blocked lock on the
# lock file, "->" in /proc/locks), or it has asked `locale` again to decide for itself.
second_went_on() {
  local inode
  inode=$(stat -c %i "$LOCALES_LOCK")
  grep -q -- "-> FLOCK .*:$inode " /proc/locks || [ "$(wc -l <"$FAKE/asked")" -ge 4 ]
}

# Every locale there: nothing is generated.
machine "en_US ja_JP ko_KR zh_CN zh_TW" "en_US ja_JP ko_KR zh_CN zh_TW"
ensure_locales
check "all there: generations" "$(calls)" 0
check "all there: locales" "$(listed)" "$all"

# One missing, and one not even enabled in the list: both come; those there stay there
# while they are generated.
machine "en_US ja_JP ko_KR" "en_US ja_JP ko_KR"
mkfifo "$FAKE/at-gate" "$FAKE/release"
touch "$FAKE/gate"
ensure_locales &
first=$!
read -r _ <"$FAKE/at-gate"
check "halfway: the locales there before" "$(listed)" "en_US.utf8 ja_JP.utf8 ko_KR.utf8 "
# A second run that finds them missing meanwhile.
ensure_locales &
second=$!
wait_until "the second run's look" second_went_on
echo >"$FAKE/release"
wait "$first"
wait "$second"
check "two runs at once: generations" "$(calls)" 1
check "two runs at once: locales" "$(listed)" "$all"
check "the list enables zh_TW" "$(grep -c '^zh_TW.UTF-8 UTF-8$' "$LOCALE_GEN_FILE")" 1

[ "$failures" -eq 0 ] && echo "locales: all cases passed"
exit "$failures"
