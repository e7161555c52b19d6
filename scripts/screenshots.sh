#!/usr/bin/env bash
# Plays one scripted round at each table offscreen and writes the README's
# screenshots to docs/screenshots. Needs a built paigow (the release preset).
set -euo pipefail
cd "$(dirname "$0")/.."
game=${1:-build/release/src/frontend/paigow}
for table in regular faceup; do
  data=$(mktemp -d)
  sed "s/TABLE/$table/g" docs/screenshots/round.script > "$data/round.script"
  SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy \
    "$game" --data-dir "$data" --table "$table" --seed 7 --size 1280x720 \
    --script "$data/round.script" --screenshot "$data/last.png" --frames 1
  rm -rf "$data"
done
