#!/usr/bin/env bash
# Makes the README's pictures with the game itself, drawn offscreen (no display needed):
#   tools/screenshots.sh            → docs/screenshots/dragon.png, tiles.png, the menu on the
#                                     widest and the squarest phone (menu-20x9.png, menu-4x3.png),
#                                     moments of play of the dragon (level1.png, monster-fight.png) and
#                                     the tile game in portrait (tiles-title/floors/endless/boards.png)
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
# Play, with the game's feel: scripted moments of level 1 and level 2.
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
# The tile game in portrait, each picture played by a script: its title, floor 2 of the floors (six
# steps down the first floor, a few on the second, a pot smashed), a run of the endless and a board.
tile_shot() {  # name scene seconds script-lines...
  local name="$1" scene="$2" seconds="$3"
  shift 3
  printf '%s\n' "$@" "at $seconds screenshot $PWD/docs/screenshots/$name.png" \
      "at $(awk "BEGIN { print $seconds + 0.1 }") quit" >"$save/$name.txt"
  SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "$build/game" --game tiles --scene "$scene" \
      --data-dir "$save/$name" --seed 1 --fixed-dt 0.0166667 --seconds "$((${seconds%.*} + 2))" --window 540x960 \
      --clock "2024-05-01 12:00:00" --log-level error --script "$save/$name.txt" &&
    echo "docs/screenshots/$name.png"
}
down="swipe 270 500 270 300 0.1"
tile_shot tiles-title Title 2
tile_shot tiles-floors Game3 11.3 "at 3 click Canvas/TapToStart" "at 3.5 $down" "at 4.1 $down" "at 4.7 $down" \
    "at 5.3 $down" "at 5.9 $down" "at 6.5 $down" "at 9 $down" "at 9.6 swipe 270 500 120 500 0.1" \
    "at 10.2 $down" "at 10.8 $down"
tile_shot tiles-endless Game1 2.6 "at 2 click Canvas/StartPanel/Card/Play" "at 2.3 $down"
tile_shot tiles-boards Game2 3.5 "at 1.5 click UI/MenuPanel/Card/Start" "at 2.8 $down"
