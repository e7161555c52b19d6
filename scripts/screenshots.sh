#!/usr/bin/env bash
# Plays one scripted round at each table offscreen, at each window size, the
# way from the lobby to a table, the shop and the golden bucket, and writes the
# screenshots to docs/screenshots/<width>x<height>/. Needs a built paigow (the release preset).
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/release/src/frontend/paigow}
# The operators' tool of the same build, for the gift and the offer.
cloud=${2:-$(dirname "$game")/../paigow-cloud}
for size in 1280x720 1920x1080 2560x1080 900x700; do
  mkdir -p "docs/screenshots/$size"
  for table in regular faceup; do
    data=$(mktemp -d)
    button=RegularTableButton
    [ "$table" = faceup ] && button=FaceUpTableButton
    sed -e "s/TABLE_BUTTON/$button/g" -e "s/TABLE/$table/g" -e "s/SIZE/$size/g" \
      docs/screenshots/round.script > "$data/round.script"
    SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
      "$game" --data-dir "$data" --table "$table" --seed 2 --size "$size" \
      --script "$data/round.script" --screenshot "$data/last.png" --frames 1
    rm -rf "$data"
  done
  # The lobby and the loading screen on the way to the table; the shop with
  # the test store; the golden bucket; the table's dialog for a bet above the
  # balance; the deletion of the cloud account from the options; the house
  # ad network's rewarded video from the shop; the best-split hint, switched
  # on in the options. Each from a first start.
  for name in lobby shop golden-bucket not-enough-chips delete-account ads best-split; do
    data=$(mktemp -d)
    sed -e "s/SIZE/$size/g" "docs/screenshots/$name.script" > "$data/$name.script"
    SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
      "$game" --data-dir "$data" --seed 2 --size "$size" \
      --script "$data/$name.script" --screenshot "$data/last.png" --frames 1
    rm -rf "$data"
  done
  # The operators' gift and special offer: a first start makes the account
  # (its log names the player), paigow-cloud gives a gift or makes an offer
  # in the game's own service file, and the next start shows it.
  for event in gift special-offer; do
    data=$(mktemp -d)
    player=$(SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
      "$game" --data-dir "$data" --seed 2 --size "$size" \
      --script docs/screenshots/liveops-start.script --screenshot "$data/last.png" --frames 1 \
      2>&1 >/dev/null | sed -n 's/^.*PlayfabID: \([0-9a-f]*\).*$/\1/p' | head -n 1)
    if [ "$event" = gift ]; then
      "$cloud" --database "sqlite:$data/cloud.db" gift "$player" 2500000 >/dev/null
    else
      "$cloud" --database "sqlite:$data/cloud.db" offer "$player" \
        '{"pack":"liveops_19_99","bonus":30,"id":1}' >/dev/null
    fi
    sed -e "s/SIZE/$size/g" "docs/screenshots/$event.script" > "$data/$event.script"
    SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
      "$game" --data-dir "$data" --seed 2 --size "$size" \
      --script "$data/$event.script" --screenshot "$data/last.png" --frames 1
    rm -rf "$data"
  done
done
