#!/usr/bin/env bash
# Sets up what is missing, builds, and starts the editor with any arguments given.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target kelbrin capturon
# One editor runs per user: a second one leaves at once and shows nothing,
# which after a long build looks like a failure. Its lock is the one the
# editor takes in the runtime folder (Qt's fallback folder without one).
runtime=${XDG_RUNTIME_DIR:-${TMPDIR:-/tmp}/runtime-$(id -un)}
lock="$runtime/kelbrin.lock"
if [ -e "$lock" ] && ! flock -n "$lock" true; then
  echo "The build is ready, but an editor already runs for this user ($lock is held): close it and run this again." >&2
  exit 3
fi
exec ./build/bin/kelbrin "$@"
