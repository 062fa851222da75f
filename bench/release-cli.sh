#!/usr/bin/env bash
# Prints the path of the release korvalen-cli the benchmark scripts measure, building it first in
# build-bench-release. KORVALEN_CLI names another binary to measure instead (an older build, say).
set -euo pipefail
if [ -n "${KORVALEN_CLI:-}" ]; then
  echo "$KORVALEN_CLI"
  exit 0
fi
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$repo/build-bench-release
echo "== release build of korvalen-cli in $build" >&2
cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVALEN_BUILD_GUI=OFF \
  -DKORVALEN_BUILD_TESTS=OFF -DKORVALEN_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target korvalen-cli -j 2 >/dev/null
echo "$build/bin/korvalen-cli"
