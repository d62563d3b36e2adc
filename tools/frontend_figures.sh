#!/usr/bin/env bash
# Whole-process figures of the front end under Mesa's software rasteriser, Release build, offscreen:
# time from process start to the first presented frame, frame times, draw calls and peak memory of
# the running game, then the frame benchmark (main menu with and without 2,000 primitives).
set -euo pipefail
cd "$(dirname "$0")/.."
# BUILD_DIR=build/mine uses a build folder of your own instead of the release preset's.
build="${BUILD_DIR:-build/release}"
if [ -z "${BUILD_DIR:-}" ]; then cmake --preset release >/dev/null; fi
cmake --build "$build" --target game bench_frontend >/dev/null
save="$(mktemp -d)"
trap 'rm -rf "$save"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
for run in 1 2 3; do
  "$build/game" --data-dir "$save" --frames 300 --no-vsync --timings --log-level error
done
"$build/bench_frontend"
