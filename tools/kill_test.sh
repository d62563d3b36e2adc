#!/usr/bin/env bash
# Kills the game at random instants while it spends hearts, buys upgrades and claims daily rewards,
# and checks the saved game after every kill: it must open without being set aside as corrupt, and
# no player action may be half applied (a reward's coins without its diamonds and syrup, an
# upgrade's level without its price).
#
#   tools/kill_test.sh [KILLS]          (300 by default; BUILD_DIR=build/mine picks the game)
#
# Every plain daily claim adds 50 coins, 2 diamonds and 1 syrup, and every upgrade from level L
# costs 1050 + 50 L coins, so with S = syrup - 5 claims and U = level - 1 upgrades a whole save
# holds diamonds = 2 S and coins = 50 S - (sum of the prices paid).
set -euo pipefail
cd "$(dirname "$0")/.."
kills="${1:-300}"
game="${BUILD_DIR:-build/release}/game"
[ -x "$game" ] || { echo "no game at $game (build it, or set BUILD_DIR)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
save="$work/save"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# One cycle: claim the gift's daily reward, buy an upgrade, spend a heart on level 1 (not shipped
# yet: the heart goes, the menu stays), then move the clock on so the gift and hearts come back.
script="$work/play.script"
awk 'BEGIN {
  n = split("ItemsPanel/GiftCorner/GiftButton DailyReward/ClaimButton ItemsPanel/UpgradeButton " \
            "UpgradePanel/BuyButton UpgradePanel/Card/Close ItemsPanel/PlayButton " \
            "LevelsPanel/Grid/Level1 LevelsPanel/BackButton", step, " ")
  for (c = 0; c < 60; c++) {
    t = 0.2 + c * 0.5
    for (k = 1; k <= n; k++) printf "at %.2f click Canvas/%s\n", t + (k - 1) * 0.05, step[k]
    printf "at %.2f clock +1300\n", t + 0.45
  }
}' >"$script"

value() {  # value KEY DEFAULT < dump
  local v
  v="$(grep -o "\"$1\": *-\?[0-9]*" "$2" | head -1 | sed 's/.*: *//')"
  echo "${v:-$3}"
}

corrupt=0 half=0 checked=0 claims_seen=0 upgrades_seen=0
for i in $(seq 1 "$kills"); do
  # A day per run keeps every run's clock after the last one's.
  start="$(date -u -d "@$((1893484800 + i * 86400))" '+%Y-%m-%d %H:%M:%S')"  # from 2030-01-01 08:00
  "$game" --headless --fixed-dt 0.05 --data-dir "$save" --clock "$start" --script "$script" \
      --log-level off >/dev/null 2>&1 &
  pid=$!
  sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", 0.3 + (r % 1500) / 1000 }')"
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true

  # The check opens the save as the game does and writes what it holds.
  dump="$work/check.json"
  "$game" --headless --frames 1 --scene MainScene --data-dir "$save" --clock "$start" \
      --dump-state "$dump" --log-level error >"$work/check.log" 2>&1 || true
  if ls "$save"/prefs.db.corrupt-* >/dev/null 2>&1 || grep -q "unreadable" "$work/check.log"; then
    corrupt=$((corrupt + 1))
    echo "kill $i: the save was corrupt" >&2
    rm -f "$save"/prefs.db.corrupt-*
  fi
  coins="$(value GameCoins "$dump" 0)" diamonds="$(value GameDiamonds "$dump" 0)"
  syrup="$(value GameHealthSyrup "$dump" 5)" level="$(value PlayerLevel1 "$dump" 1)"
  hearts="$(value GameHeart "$dump" 5)"
  claims=$((syrup - 5)) upgrades=$((level - 1)) paid=0
  for l in $(seq 1 $((level - 1))); do paid=$((paid + 1050 + 50 * l)); done
  if [ "$diamonds" -ne $((2 * claims)) ] || [ "$coins" -ne $((50 * claims - paid)) ] ||
     [ "$level" -lt 1 ] || [ "$level" -gt 15 ] || [ "$hearts" -lt 0 ] || [ "$hearts" -gt 5 ]; then
    half=$((half + 1))
    echo "kill $i: half-applied: coins $coins diamonds $diamonds syrup $syrup level $level hearts $hearts" >&2
  fi
  checked=$((checked + 1))
  claims_seen=$claims upgrades_seen=$upgrades
done
echo "kills: $checked, corrupt saves: $corrupt, half-applied actions: $half"
echo "by the end: $claims_seen daily claims and $upgrades_seen upgrades saved"
[ "$corrupt" -eq 0 ] && [ "$half" -eq 0 ]
