#!/usr/bin/env bash
# scripts/folder-check on small trees: every rule it keeps fails a tree that breaks it, naming the
# folders and files, and a tree that keeps them passes.
set -uo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/scripts/folder-check"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# tree NAME FILE=LINE...: a fixture tree under src/, each LINE appended to its FILE.
tree() {
  local root="$work/$1" spec file
  shift
  for spec in "$@"; do
    file="$root/src/${spec%%=*}"
    mkdir -p "$(dirname "$file")"
    printf '%s\n' "${spec#*=}" >>"$file"
  done
}

# passes NAME [--known EDGE]...
passes() {
  local name=$1 out
  shift
  if ! out=$("$check" --root "$work/$name" "$@" 2>&1); then
    echo "FAIL: $name should pass, but:" >&2
    echo "$out" >&2
    failures=$((failures + 1))
  fi
}

# fails NAME 'TEXT'... [-- --known EDGE...]: fails, its message holding every TEXT.
fails() {
  local name=$1 out text
  shift
  local texts=()
  while [ $# -ne 0 ] && [ "$1" != "--" ]; do
    texts+=("$1")
    shift
  done
  [ "${1:-}" = "--" ] && shift
  if out=$("$check" --root "$work/$name" "$@" 2>&1); then
    echo "FAIL: $name should fail, but passed:" >&2
    echo "$out" >&2
    failures=$((failures + 1))
    return
  fi
  for text in "${texts[@]}"; do
    if [[ "$out" != *"$text"* ]]; then
      echo "FAIL: $name: the message lacks '$text':" >&2
      echo "$out" >&2
      failures=$((failures + 1))
    fi
  done
}

downhill=(
  'game/level/Level.cpp=#include "game/dragon/Dragon.h"'
  'game/level/Level.cpp=// #include "game/menu/Menu.h"'
  'game/dragon/Dragon.cpp=#include "game/state/State.h"'
  'game/menu/Menu.cpp=#include "game/state/State.h"'
  'game/menu/Menu.cpp=#include "engine/ui/Button.h"'
  'app/runner/Run.cpp=#include "game/level/Level.h"'
  'app/runner/Run.cpp=#include "platform/sdl/Window.h"'
  'engine/ui/Button.cpp=#include "engine/core/Object.h"'
  'platform/services/Store.cpp=#include "engine/core/Object.h"'
  'platform/sdl/Window.cpp=#include <SDL2/SDL.h>'
)
tree downhill "${downhill[@]}"
passes downhill

tree pair "${downhill[@]}" 'game/dragon/Breath.cpp=#include "game/level/Level.h"'
fails pair "game/dragon and game/level include each other" \
  "src/game/dragon/Breath.cpp includes game/level/Level.h" "src/game/level/Level.cpp includes game/dragon/Dragon.h"
# Allowed while listed; a listed edge that is gone, or that closes no cycle, must leave the list.
passes pair --known "game/dragon -> game/level"
fails downhill 'the known edge "game/dragon -> game/level" is gone' -- --known "game/dragon -> game/level"
fails downhill 'the known edge "game/level -> game/dragon" closes no cycle' -- --known "game/level -> game/dragon"

tree loop "${downhill[@]}" 'game/state/State.cpp=#include "game/level/Level.h"'
fails loop "round a loop, game/dragon -> game/state -> game/level -> game/dragon" \
  "src/game/dragon/Dragon.cpp includes game/state/State.h" "src/game/state/State.cpp includes game/level/Level.h" \
  "src/game/level/Level.cpp includes game/dragon/Dragon.h"

tree engineUp "${downhill[@]}" 'engine/core/Engine.h=#include "platform/services/Store.h"'
fails engineUp "engine/core -> platform/services" "src/engine/core/Engine.h includes platform/services/Store.h"

tree servicesUi "${downhill[@]}" 'platform/services/Advert.cpp=#include "engine/ui/Button.h"'
fails servicesUi "platform/services -> engine/ui" "src/platform/services/Advert.cpp includes engine/ui/Button.h"

tree sdlOutside "${downhill[@]}" 'app/runner/Run.cpp=#include <SDL2/SDL.h>'
fails sdlOutside "src/app/runner/Run.cpp includes SDL"

tree sdlHeader "${downhill[@]}" 'platform/sdl/Window.h=#include <SDL2/SDL_video.h>'
fails sdlHeader "src/platform/sdl/Window.h includes SDL in a header"

if [ $failures -ne 0 ]; then
  echo "$failures folder-check case(s) failed" >&2
  exit 1
fi
echo "folder-check: every case behaves"
