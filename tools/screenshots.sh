#!/usr/bin/env bash
# Makes the README's pictures with the game itself, drawn offscreen (no display needed):
#   tools/screenshots.sh            → docs/screenshots/dragon.png, tiles.png, and the menu on the
#                                     widest and the squarest phone: menu-20x9.png, menu-4x3.png,
#                                     and moments of play: level1.png, monster-fight.png, tiles-floors.png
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
# Play, with the game's feel: scripted moments of level 1, level 2 and the floors.
shot() {  # shot GAME SCENE WxH SCRIPT-LINES...
  local game="$1" scene="$2" window="$3"
  shift 3
  printf '%s\n' "$@" >"$save/script.txt"
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/game" --game "$game" --scene "$scene" \
      --data-dir "$save/$scene" --fixed-dt 0.0166667 --window "$window" --clock "2024-05-01 12:00:00" \
      --log-level error --script "$save/script.txt"
}
# Level 1: the dragon runs over the meadow taking coins (sparkles), its shadow under it.
shot dragon Scene1 1280x720 "at 1.5 click LevelUI/Canvas/PointPanel/StartButton" "at 2 hold right" \
  "at 3.0 hold button 2" "at 3.2 release button 2" "at 3.35 screenshot docs/screenshots/level1.png" "at 3.4 quit" &&
  echo docs/screenshots/level1.png
# Level 2: the dragon lands on a wild boar, which bursts into sparks and smoke.
shot dragon Scene2 1280x720 "at 1.5 click LevelUI/Canvas/PointPanel/StartButton" "at 2 hold right" \
  "at 3.75 hold button 2" "at 3.95 release button 2" "at 4.95 hold button 4" "at 5.0 release button 4" \
  "at 5.1 screenshot docs/screenshots/monster-fight.png" \
  "at 5.2 quit" && echo docs/screenshots/monster-fight.png
# The floors: two steps forward, dust behind the hero and its shadow under it.
shot tiles Game3 540x960 "at 3 click Canvas/TapToStart" "at 5 swipe 270 400 270 520 0.1" \
  "at 6 swipe 270 400 270 520 0.1" "at 6.35 screenshot docs/screenshots/tiles-floors.png" "at 6.4 quit" &&
  echo docs/screenshots/tiles-floors.png
