#!/usr/bin/env bash
# Builds the game for browsers: the web libraries once (build/web-deps), then
# the game (build/wasm), into build/wasm/web, a folder of static files that
# `paigow-cloud serve --web build/wasm/web` hands to any browser.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh --web
./scripts/build-web-deps.sh
# Debian's emscripten runs its JavaScript tools with node, which must see
# Debian's node modules.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# Configured every time, so a changed preset reaches an existing build.
emcmake cmake --preset wasm >/dev/null
cmake --build --preset wasm -j"$(nproc)"
echo "The game for browsers is in build/wasm/web"
