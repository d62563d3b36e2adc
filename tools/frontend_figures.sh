#!/usr/bin/env bash
# Whole-process figures of the front end under Mesa's software rasteriser, Release build, offscreen:
# time from process start to the first presented frame, frame times, draw calls and peak memory of
# the running game, then the frame benchmark (main menu with and without 2,000 primitives, the CPU
# per frame of shipped scenes, the idle menu's cores), pinned to four cores.
#   tools/frontend_figures.sh             this tree
#   BASE=428b35d tools/frontend_figures.sh  and beside it the same benchmark built from that commit
set -euo pipefail
cd "$(dirname "$0")/.."
# BUILD_DIR=build/mine uses a build folder of your own instead of the release preset's.
build="${BUILD_DIR:-build/release}"
if [ -z "${BUILD_DIR:-}" ]; then cmake --preset release >/dev/null; fi
cmake --build "$build" --target game bench_frontend >/dev/null
save="$(mktemp -d)"
trap 'rm -rf "$save"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
pin=(taskset -c 0-3)
for run in 1 2 3; do
  "${pin[@]}" "$build/game" --data-dir "$save" --frames 300 --no-vsync --timings --log-level error
done
filter="${BENCH_FILTER:-.}"
if [ -n "${BASE:-}" ]; then
  # The older commit's sources with this tree's benchmark, built in a folder of their own (kept
  # between runs, so a second run only builds what changed).
  base="build/base-$BASE"
  mkdir -p "$base"
  git archive "$BASE" | tar -x -C "$base"
  cp bench/frontend.cpp "$base/bench/frontend.cpp"
  (cd "$base" && cmake --preset release >/dev/null && cmake --build build/release --target bench_frontend >/dev/null)
  echo "== $BASE"
  "${pin[@]}" "$base/build/release/bench_frontend" --benchmark_filter="$filter"
  echo "== this tree"
fi
"${pin[@]}" "$build/bench_frontend" --benchmark_filter="$filter"
