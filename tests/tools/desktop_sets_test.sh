#!/usr/bin/env bash
# Runs beside each other take sets of desktops of their own (take_desktop_set and
# stop_desktops, tools/run/wine.sh): the first set that no living run holds, with the 32-bit
# prefix that goes with it, and a run gives back only its own set.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD_ROOT=$(mktemp -d)
log() { :; }
# shellcheck source=../../tools/run/wine.sh
. "$ROOT/tools/run/wine.sh"

# A run going on beside this one, and one that has ended.
sleep infinity &
living=$!
true &
ended=$!
wait "$ended"
trap 'kill "$living"; rm -rf "$BUILD_ROOT"' EXIT

failures=0
check() { # what, got, expected
  if [ "$2" != "$3" ]; then
    echo "FAIL: $1: got '$2', expected '$3'" >&2
    failures=$((failures + 1))
  fi
}
# The owners of the sets before the run takes one ("desktops:living desktops-2:ended"), and
# the set and 32-bit prefix it must take.
cases=(
  "|desktops|wine32"
  "desktops:living|desktops-2|wine32-2"
  "desktops:ended|desktops|wine32"
  "desktops:living desktops-2:living|desktops-3|wine32-3"
  "desktops:living desktops-2:ended desktops-3:living|desktops-2|wine32-2"
  "desktops:self|desktops|wine32"
)
for row in "${cases[@]}"; do
  IFS='|' read -r owners set prefix <<<"$row"
  rm -rf "${BUILD_ROOT:?}"/*
  for owner in $owners; do
    mkdir -p "$BUILD_ROOT/${owner%%:*}"
    case ${owner#*:} in
    living) echo "$living" ;;
    ended) echo "$ended" ;;
    self) echo $$ ;;
    esac >"$BUILD_ROOT/${owner%%:*}/owner"
  done
  take_desktop_set
  check "[$owners] the set" "${DESKTOP_ROOT#"$BUILD_ROOT"/}" "$set"
  check "[$owners] the 32-bit prefix" "${PREFIX32#"$BUILD_ROOT"/}" "$prefix"
  check "[$owners] the owner" "$(cat "$DESKTOP_ROOT/owner")" "$$"
done

# Giving back: the run's own set is free again; another run's set is left as it is.
rm -rf "${BUILD_ROOT:?}"/*
take_desktop_set
stop_desktops
check "own set given back" "$(ls -A "$DESKTOP_ROOT")" ""
mkdir -p "$BUILD_ROOT/desktops-2" && echo "$living" >"$BUILD_ROOT/desktops-2/owner"
DESKTOP_ROOT=$BUILD_ROOT/desktops-2
stop_desktops
check "another run's set kept" "$(cat "$BUILD_ROOT/desktops-2/owner")" "$living"

[ "$failures" = 0 ] && echo "desktop sets: all cases passed"
