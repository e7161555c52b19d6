#!/usr/bin/env bash
# Plays one scripted round at each table offscreen, at each window size, the
# way from the lobby to a table, the shop and the golden bucket, and writes the
# screenshots to docs/screenshots/<width>x<height>/. Needs a built paigow (the release preset).
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/release/src/frontend/paigow}
for size in 1280x720 1920x1080 2560x1080 900x700; do
  mkdir -p "docs/screenshots/$size"
  for table in regular faceup; do
    data=$(mktemp -d)
    button=RegularTableButton
    [ "$table" = faceup ] && button=FaceUpTableButton
    sed -e "s/TABLE_BUTTON/$button/g" -e "s/TABLE/$table/g" -e "s/SIZE/$size/g" \
      docs/screenshots/round.script > "$data/round.script"
    SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
      "$game" --data-dir "$data" --table "$table" --seed 7 --size "$size" \
      --script "$data/round.script" --screenshot "$data/last.png" --frames 1
    rm -rf "$data"
  done
  # The lobby and the loading screen on the way to the table; the shop with
  # the test store; the golden bucket; the table's dialog for a bet above the
  # balance. Each from a first start.
  for name in lobby shop golden-bucket not-enough-chips; do
    data=$(mktemp -d)
    sed -e "s/SIZE/$size/g" "docs/screenshots/$name.script" > "$data/$name.script"
    SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
      "$game" --data-dir "$data" --seed 7 --size "$size" \
      --script "$data/$name.script" --screenshot "$data/last.png" --frames 1
    rm -rf "$data"
  done
done
