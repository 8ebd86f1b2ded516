#!/usr/bin/env bash
# Builds and runs every benchmark; each prints its ratios against its peer as its last lines.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
JW_BUILD_TYPE=Release "$root/scripts/setup.sh" "$root/build-bench" -DJW_TESTS=OFF
shopt -s nullglob
for b in "$root"/build-bench/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" "$@"
done
