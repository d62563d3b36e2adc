#!/usr/bin/env bash
# Kills the game with SIGKILL while it plays a fixed session, and checks the saved game after every
# kill. A tool run by hand (a few minutes), not part of ./test:
#
#   tools/kill_test.sh [KILLS]      300 kills by default; BUILD_DIR=build/mine picks the build
#                                   (build/release by default), JOBS=N how many kills run at once,
#                                   SEED=N the random instants
#
# It needs the targets `game` and `save_trail` (cmake --preset release && cmake --build --preset
# release --target game save_trail) and strace (scripts/deps installs it).
#
# The session is deterministic (fixed frame time, seed and clock): level 1 won through the level-one
# moves (a heart spent; the level's coins, diamonds and the next level saved), back through NEXT to
# the menu, the heart refilled by the clock, 44 daily gifts claimed as the gift comes back, a doubled
# gift and a coins advert, both skipped, two upgrades bought and a third refused, and a board
# level's best. Saving actions that do not belong together fall in different frames.
#
# The reference is one uninterrupted run of the session through save_trail, which plays it as the
# game does and writes down the saved game at the end of every frame in which it changed. The kills:
#   - before the N-th write of the save (prefs.db or its log), for every N of the session in turn,
#   - before the N-th fsync of the save, for every N,
#   - at random instants of the run, for the kills left over,
# the first two through strace's fault injection (with fewer KILLS than writes and syncs, every
# few of them). After each kill the save is opened as the game opens it and must
#   - open without being set aside as unreadable,
#   - equal a state the reference passed through at the end of a frame: a half-saved action (an
#     upgrade's price paid without its level) shows at the end of no frame, and
#   - be no older than the last action the game had taken: the victim records its input, flushed at
#     the end of every frame, and the save must hold at least the reference's state after the last
#     frame it recorded.
set -euo pipefail
cd "$(dirname "$0")/.."
kills="${1:-300}"
build="${BUILD_DIR:-build/release}"
jobs="${JOBS:-$(($(nproc) / 2 > 0 ? $(nproc) / 2 : 1))}"
for tool in game save_trail; do
  [ -x "$build/$tool" ] || { echo "no $build/$tool: build it (see the top of $0) or set BUILD_DIR" >&2; exit 2; }
done
command -v strace >/dev/null || { echo "strace is missing (scripts/deps installs it)" >&2; exit 2; }
[[ "$kills" =~ ^[1-9][0-9]*$ ]] || { echo "KILLS must be a whole number above 0, not '$kills'" >&2; exit 2; }
game="$(realpath "$build/game")" trail="$(realpath "$build/save_trail")"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy

# ---------------------------------------------------------------- the session
session="$work/session.script"
{
  # Level 1 as the level-one moves play it (the pilot of tests/e2e/LevelOneTest.cpp wrote them down).
  cat <<'EOF'
frame 2 click Canvas/ItemsPanel/PlayButton
frame 3 click Canvas/LevelsPanel/Grid/Level1
frame 65 click LevelUI/Canvas/PointPanel/StartButton
frame 66 hold stick 1.000000 0.000000
frame 236 hold button 2
frame 237 release button 2
frame 359 hold button 2
frame 360 release button 2
frame 513 hold button 1
frame 514 release button 1
frame 603 hold button 2
frame 604 release button 2
frame 639 hold button 2
frame 640 release button 2
frame 908 hold button 2
frame 909 release button 2
frame 915 hold button 3
frame 956 hold button 2
frame 957 release button 2
frame 1166 release button 3
frame 1186 hold button 2
frame 1187 release button 2
frame 1312 release stick
EOF
  awk 'BEGIN {
    f = 1340
    print "frame " f " click LevelUI/Canvas/WinPanel/NextButton"; f += 10
    print "frame " f " click Canvas/LevelsPanel/BackButton"; f += 5
    print "frame " f " clock +300"; f += 40                        # the spent heart comes back
    for (c = 0; c < 44; c++) {
      print "frame " f " click Canvas/ItemsPanel/GiftCorner/GiftButton"
      print "frame " f + 1 " click Canvas/DailyReward/ClaimButton"
      print "frame " f + 2 " clock +1200"                           # the gift is ready again
      f += 6
    }
    print "frame " f " click Canvas/ItemsPanel/GiftCorner/GiftButton"
    print "frame " f + 1 " click Canvas/DailyReward/DoubleButton"; f += 200
    print "frame " f " click AdvertOverlay/Card/SkipButton"; f += 100  # the next advert gets ready
    print "frame " f " click Canvas/TopBar/CoinsChip/Add"
    print "frame " f + 1 " click Canvas/GetCoinsPanel/WatchButton"; f += 200
    print "frame " f " click AdvertOverlay/Card/SkipButton"; f += 10
    print "frame " f " click Canvas/ItemsPanel/UpgradeButton"
    print "frame " f + 1 " click Canvas/UpgradePanel/BuyButton"
    print "frame " f + 3 " click Canvas/UpgradePanel/BuyButton"
    print "frame " f + 5 " click Canvas/UpgradePanel/BuyButton"   # too few coins: the coins panel
    f += 10
    print "frame " f " scene Game2"
    print "frame " f + 30 " click UI/MenuPanel/Card/Start"; f += 150  # the board level best
    print "frame " f " quit"
  }'
} >"$session"
run=(--headless --fixed-dt 0.0166667 --seed 11 --clock "2024-03-14 10:00:00" --scene MainScene
     --script "$session" --log-level warning)

# ---------------------------------------------------------------- the reference
ref="$work/reference.trail"
"$trail" "${run[@]}" --data-dir "$work/reference" >"$ref" 2>"$work/reference.log" ||
  { echo "the reference run failed:" >&2; cat "$work/reference.log" >&2; exit 1; }
last="$(tail -1 "$ref")"
# A session that stopped doing what it should would check nothing: the reference must get there.
for want in '"GameCurrentLevel":2' '"PlayerLevel1":3' '"BoardBest":1' '"GameHealthSyrup":49'; do
  [[ "$last" == *"$want"* ]] || { echo "the reference run ended without $want: $last" >&2; exit 1; }
done
states="$(wc -l <"$ref")"

# strace names the save by its full path.
save_in() { save_files=(-P "$1/prefs.db" -P "$1/prefs.db-wal"); }
count_calls() {  # count_calls SYSCALLS: how many of them reach the save in one whole run
  local dir="$work/count"
  rm -rf "$dir" && mkdir -p "$dir"
  save_in "$dir"
  (cd "$dir" && strace -f -qq -o ../calls -e trace="$1" "${save_files[@]}" "$game" "${run[@]}" --data-dir . \
     >/dev/null 2>&1)
  grep -vc -e '+++' -e '---' "$work/calls"
}
writes="$(count_calls pwrite64,write)"
syncs="$(count_calls fsync,fdatasync)"
started="$(date +%s.%N)"
"$game" "${run[@]}" --data-dir "$work/timed" >/dev/null 2>&1
seconds="$(awk -v a="$started" -v b="$(date +%s.%N)" 'BEGIN { printf "%.3f", b - a }')"

# ---------------------------------------------------------------- the kills
# Kill k: every write first, then every sync, then random instants; with fewer kills than writes
# and syncs, every (writes + syncs) / kills-th of them.
plan="$work/plan"
awk -v kills="$kills" -v w="$writes" -v s="$syncs" -v t="$seconds" -v seed="${SEED:-7}" 'BEGIN {
  srand(seed)
  n = w + s
  sweep = kills < n ? kills : n
  for (k = 1; k <= sweep; k++) {
    i = int((k - 1) * n / sweep) + 1
    if (i <= w) print k, "write", i; else print k, "fsync", i - w
  }
  for (k = sweep + 1; k <= kills; k++) printf "%d instant %.3f\n", k, rand() * t * 1.1
}' >"$plan"

# One run, one kill, one check; prints "ok ..." or a line starting with FAULT.
one_kill() {
  local k="$1" regime="$2" when="$3" dir="$work/kill$1"
  mkdir -p "$dir/save"
  save_in "$dir/save"
  local victim=("$game" "${run[@]}" --data-dir . --record ../victim.rec)
  case "$regime" in
    write | fsync)
      local calls=pwrite64,write
      [ "$regime" = fsync ] && calls=fsync,fdatasync
      (cd "$dir/save" && strace -f -qq -o /dev/null -e trace="$calls" "${save_files[@]}" \
         -e inject="$calls":signal=KILL:when="$when" "${victim[@]}" >/dev/null 2>&1) || true ;;
    instant)
      (cd "$dir/save" && exec "${victim[@]}" >/dev/null 2>&1) &
      local pid=$!
      sleep "$when"
      kill -KILL "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true ;;
  esac
  # The save as the game opens it (save_trail runs the game's own code), in the reference's form.
  local got
  got="$(cd "$dir/save" && "$trail" --headless --frames 1 --scene TestScene --data-dir . --log-level warning \
           2>"$dir/check.log" | head -1 | cut -d' ' -f2-)"
  if ls "$dir/save"/prefs.db.corrupt-* >/dev/null 2>&1 || grep -q "unreadable\|Cannot use" "$dir/check.log"; then
    echo "FAULT kill $k ($regime $when): the save was unreadable: $(head -c 300 "$dir/check.log")"
  fi
  # The last frame the victim finished, by its input recording (flushed at the end of each frame).
  local finished
  finished="$(grep -o '^at [0-9]*' "$dir/victim.rec" 2>/dev/null | tail -1 | cut -d' ' -f2)"
  awk -v got="$got" -v finished="${finished:--1}" -v k="$k" -v what="$regime $when" '
    { sp = index($0, " "); frame[NR] = substr($0, 1, sp - 1) + 0; state[NR] = substr($0, sp + 1) }
    END {
      need = 1
      for (i = 1; i <= NR; i++) if (frame[i] <= finished + 1) need = i
      for (i = NR; i >= 1; i--) if (state[i] == got) { at = i; break }
      if (!at) printf "FAULT kill %d (%s): the save is no state of the reference: %s\n", k, what, got
      else if (at < need)
        printf "FAULT kill %d (%s): the save is older than frame %d, which the game had finished: %s\n",
               k, what, finished, got
      else printf "ok %d %s %d\n", k, what, at
    }' "$ref"
  rm -rf "$dir"
}
export -f one_kill save_in
export work game trail ref run_words
run_words="$(printf '%q ' "${run[@]}")"
results="$work/results"
# Each kill runs in a shell of its own; the session's options travel as one quoted word list.
xargs -P "$jobs" -L 1 bash -c 'eval "run=($run_words)"; one_kill "$@" 2>/dev/null' _ \
  <"$plan" >"$results"

faults="$(grep -c '^FAULT' "$results" || true)"
grep '^FAULT' "$results" | head -20 >&2 || true
printf 'session: %s saved states in %s frames, %s writes and %s fsyncs of the save, %ss a run\n' \
  "$states" "$(tail -1 "$ref" | cut -d' ' -f1)" "$writes" "$syncs" "$seconds"
for r in write fsync instant; do
  printf '  kills %-7s %s\n' "$r" "$(grep -c -e "^ok [0-9]* $r " -e "^FAULT kill [0-9]* ($r " "$results" || true)"
done
printf 'kills: %s, faults: %s, reference states the kills left: %s of %s\n' "$(wc -l <"$results")" "$faults" \
  "$(awk '$1 == "ok" { print $NF }' "$results" | sort -un | wc -l)" "$states"
[ "$faults" -eq 0 ] && [ "$(grep -c '^ok' "$results")" -eq "$kills" ]
