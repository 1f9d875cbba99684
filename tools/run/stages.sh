# Stages: each step of ./run test is a stage, timed, its result kept, and shown in a table at
# the end. Stages run one after another, or side by side in lanes (subshells started with
# `lane`), whose output is kept in a file per stage and shown whole when the stage ends.
# Sourced by ./run.
#
#   stages_begin full|apart  starts the clock and an empty table in the run's stage directory
#   stage NAME COMMAND...    runs COMMAND as the stage NAME; its status. COMMAND may write one
#                            line into the file $STAGE_NOTE, which the table shows beside it
#   lane NAME COMMAND...     runs COMMAND (stages) in the background as the lane NAME;
#                            `wait_lanes` waits
#   announce NAME STATUS     one lane tells the others that a step is done, with its status
#   await NAME               waits for that announcement; the step's status
#   stages_end               the table on standard output with the critical path marked
#                            (tools/stage_table.py), then "N passed, N failed" as the last
#                            line; non-zero if a stage failed
#   stages_drop              removes a run's stage directory of its own (stages_end does so
#                            after the table); the full run's stays

# The stage directory, which holds the table, the lanes' logs, the notes and the
# announcements: the full run's is build/stages, made afresh by each full run and left for a
# look afterwards; any other run (--quick, NAME...) has one of its own, build/stages-PID
# (PID: the ./run process), removed at its end, so that it never touches the files of a full
# run going on beside it.
STAGE_DIR=
STAGE_APART=0
STAGE_BUFFERED=0
LANE_PIDS=()
# The lane a stage runs in (none: the run's own stages before and between the lanes), and
# the lane's last stage, named in its announcements.
LANE_NAME=
LAST_STAGE=

stages_begin() { # full | apart
  if [ "$1" = full ]; then
    STAGE_APART=0
    STAGE_DIR=$BUILD_ROOT/stages
  else
    STAGE_APART=1
    STAGE_DIR=$BUILD_ROOT/stages-$$
    remove_ended_stage_dirs
  fi
  rm -rf "$STAGE_DIR"
  mkdir -p "$STAGE_DIR"
  : >"$STAGE_DIR/table"
  : >"$STAGE_DIR/waits"
  : >"$STAGE_DIR/lanes"
  RUN_BEGIN=$EPOCHREALTIME
}

# The stage directories of runs apart that ended before their end removed them (interrupted).
remove_ended_stage_dirs() {
  local dir pid
  for dir in "$BUILD_ROOT"/stages-*; do
    pid=${dir##*/stages-}
    [[ -d $dir && $pid =~ ^[0-9]+$ ]] || continue
    kill -0 "$pid" 2>/dev/null || rm -rf "$dir"
  done
}

# Seconds since a time of EPOCHREALTIME, to a tenth.
elapsed() { # since [until]
  local now=${2:-$EPOCHREALTIME}
  awk -v a="$1" -v b="$now" 'BEGIN { printf "%.1f", b - a }'
}

stage() { # name, command...
  local name=$1
  shift
  local begin=$EPOCHREALTIME status=0 log result slug note=
  slug=$(tr -c 'A-Za-z0-9\n' '-' <<<"$name")
  # Seen by COMMAND (a function of ./run, or a program it starts).
  local -x STAGE_NOTE=$STAGE_DIR/$slug.note
  rm -f "$STAGE_NOTE"
  if [ "$STAGE_BUFFERED" = 1 ]; then
    log=$STAGE_DIR/$slug.log
    "$@" >"$log" 2>&1 || status=$?
  else
    printf '\n== %s\n' "$name" >&2
    "$@" || status=$?
  fi
  [ -f "$STAGE_NOTE" ] && note=$(head -n 1 "$STAGE_NOTE")
  local seconds
  seconds=$(elapsed "$begin")
  if [ $status -eq 0 ]; then result=passed; else result=FAILED; fi
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$(elapsed "$RUN_BEGIN" "$begin")" "$seconds" "$result" "$name" \
    "$note" "$LANE_NAME" >>"$STAGE_DIR/table"
  LAST_STAGE=$name
  if [ "$STAGE_BUFFERED" = 1 ]; then
    # One stage's output at a time.
    {
      flock 7
      printf '\n== %s (from %s s)\n' "$name" "$(elapsed "$RUN_BEGIN" "$begin")"
      cat "$log"
      printf '== %s: %s in %s s\n' "$name" "$result" "$seconds"
    } 7>>"$STAGE_DIR/print.lock" >&2
  else
    printf '== %s: %s in %s s\n' "$name" "$result" "$seconds" >&2
  fi
  return $status
}

lane() { # name, command...
  printf '%s\t%s\n' "$1" "$(elapsed "$RUN_BEGIN")" >>"$STAGE_DIR/lanes"
  (
    STAGE_BUFFERED=1 LANE_NAME=$1 LAST_STAGE=
    shift
    "$@"
  ) &
  LANE_PIDS+=($!)
}
wait_lanes() {
  local pid
  for pid in "${LANE_PIDS[@]}"; do wait "$pid" || true; done
  LANE_PIDS=()
}

# The announcement names the stage that made it, for the critical path.
announce() { # name, status
  printf '%s\t%s\n' "$LANE_NAME" "$LAST_STAGE" >"$STAGE_DIR/$1.by"
  echo "$2" >"$STAGE_DIR/$1.tmp" && mv "$STAGE_DIR/$1.tmp" "$STAGE_DIR/$1.done"
  return "$2"
}
# Waits for another lane's announcement, looking once a second. The wait is written down
# (lane, what, from, until), so the table can tell which lane waited on which stage.
await() { # name
  local begin
  begin=$(elapsed "$RUN_BEGIN")
  until [ -e "$STAGE_DIR/$1.done" ]; do sleep 1; done
  printf '%s\t%s\t%s\t%s\t%s\n' "$LANE_NAME" "$1" "$begin" "$(elapsed "$RUN_BEGIN")" \
    "$(cat "$STAGE_DIR/$1.by" 2>/dev/null)" >>"$STAGE_DIR/waits"
  return "$(cat "$STAGE_DIR/$1.done")"
}

stages_end() {
  local passed failed total
  passed=$(awk -F'\t' '$3 == "passed"' "$STAGE_DIR/table" | wc -l)
  failed=$(awk -F'\t' '$3 == "FAILED"' "$STAGE_DIR/table" | wc -l)
  total=$(elapsed "$RUN_BEGIN")
  python3 "$ROOT/tools/stage_table.py" "$STAGE_DIR" "$total"
  stages_drop
  printf '%s passed, %s failed\n' "$passed" "$failed"
  [ "$failed" -eq 0 ]
}

# A run apart leaves nothing behind; the full run's directory stays for a look afterwards.
stages_drop() { [ "$STAGE_APART" = 0 ] || rm -rf "$STAGE_DIR"; }
