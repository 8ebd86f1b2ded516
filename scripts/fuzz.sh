#!/usr/bin/env bash
# Runs every fuzz target of a fuzzing build for a bounded time, seeded with its regression cases
# and the seeds the build made.
# Usage: scripts/fuzz.sh BUILD_DIR [TOTAL_SECONDS]
#
# TOTAL_SECONDS (default 480) is the budget of the whole run: the targets share it, JOBS at a
# time (JW_FUZZ_JOBS, default 2, one a core), so each gets TOTAL_SECONDS x JOBS / targets
# seconds, at least 5. A target may take inputs as long as its largest seed (4096 bytes at the
# least). What a target finds is kept in BUILD_DIR/fuzz-findings/ and its log shown: add the
# input to tests/fuzz/corpus/<target>/ with the fix.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "$1" && pwd)"
total="${2:-480}"
jobs="${JW_FUZZ_JOBS:-2}"
shopt -s nullglob

targets=()
for target in "$build"/tests/fuzz/fuzz_*; do
  [ -x "$target" ] && targets+=("$target")
done
[ ${#targets[@]} -gt 0 ] || {
  echo "no fuzz targets in $build/tests/fuzz" >&2
  exit 1
}
seconds=$((total * jobs / ${#targets[@]}))
[ "$seconds" -ge 5 ] || seconds=5
findings="$build/fuzz-findings"
# Undefined behaviour stops a target as a crash does, so that it is found and its input kept.
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"
mkdir -p "$findings"
echo "-- ${#targets[@]} targets, $jobs at a time, ${seconds}s each"

# One target: its seeds into a scratch corpus, then the bounded run. Prints the log's end and
# fails when the target found something.
run_one() {
  local target="$1" name corpus work max status=0
  name="$(basename "$target")"
  corpus="$(mktemp -d)"
  # Each target runs in a scratch folder of its own: what it writes there (the game's log
  # among it) goes with it.
  work="$(mktemp -d)"
  cd "$work"
  for seeds in "$root/tests/fuzz/corpus/$name" "$build/tests/fuzz/seeds/$name"; do
    [ -d "$seeds" ] && cp -r "$seeds"/. "$corpus"/
  done
  max="$(find "$corpus" -type f -printf '%s\n' | sort -n | tail -n 1)"
  [ -n "$max" ] && [ "$max" -ge 4096 ] || max=4096
  if ! "$target" -max_total_time="$seconds" -max_len="$max" -rss_limit_mb=2048 \
    -print_final_stats=0 -artifact_prefix="$findings/$name-" "$corpus" >"$corpus.log" 2>&1; then
    echo "-- $name found a fault:"
    tail -n 60 "$corpus.log"
    status=1
  else
    echo "-- $name: $(grep -o 'Done [0-9]* runs.*' "$corpus.log" | tail -n 1 || true)"
  fi
  rm -rf "$corpus" "$corpus.log" "$work"
  return $status
}
export -f run_one
export root build seconds findings

printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {}
