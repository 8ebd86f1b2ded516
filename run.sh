#!/usr/bin/env bash
# Builds the game and its data set, then starts it. Extra arguments go to the game.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$root/scripts/setup.sh" "$root/build"
exec "$root/build/jadeway" --data "$root/build/gamedata" "$@"
