#!/usr/bin/env bash
# Makes the README's pictures with the game itself, drawn offscreen (no display needed):
#   tools/screenshots.sh            → docs/screenshots/dragon.png, tiles.png, and the menu on the
#                                     widest and the squarest phone: menu-20x9.png, menu-4x3.png
set -euo pipefail
cd "$(dirname "$0")/.."
# BUILD_DIR=build/mine uses a build folder of your own instead of the release preset's.
build="${BUILD_DIR:-build/release}"
if [ -z "${BUILD_DIR:-}" ]; then cmake --preset release >/dev/null; fi
cmake --build "$build" --target game >/dev/null
save="$(mktemp -d)"
trap 'rm -rf "$save"' EXIT
mkdir -p docs/screenshots
for game in dragon tiles; do
  if SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/game" --game "$game" \
       --data-dir "$save/$game" --fixed-dt 0.0166667 --seconds 2 --window 1280x720 \
       --clock "2024-05-01 12:00:00" --log-level error --screenshot "docs/screenshots/$game.png"; then
    echo "docs/screenshots/$game.png"
  else
    echo "no screenshot of $game (its first scene did not load)" >&2
  fi
done
# The menu keeps its layout from 20:9 phones to 4:3 tablets.
for shape in 20x9:2400x1080 4x3:1024x768; do
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/game" --game dragon --data-dir "$save/${shape%%:*}" \
      --fixed-dt 0.0166667 --seconds 2 --window "${shape#*:}" --clock "2024-05-01 12:00:00" --log-level error \
      --screenshot "docs/screenshots/menu-${shape%%:*}.png" && echo "docs/screenshots/menu-${shape%%:*}.png"
done
