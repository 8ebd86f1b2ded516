#!/usr/bin/env bash
# Builds everything, then runs every test; ends with CTest's summary.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/setup.sh" "$root/build"
jobs="$(nproc 2>/dev/null || echo 2)"
cd "$root/build"
exec ctest --output-on-failure -j "$jobs"
