#!/usr/bin/env bash
# Installs the Debian packages the game needs, and only those that are missing.
# Runs apt-get update only when something has to be installed, so a second run
# on a prepared machine does nothing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev nlohmann-json3-dev libsodium-dev libboost-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  fonts-dejavu-core fontconfig
  libgeoip-dev geoip-database tzdata
  libssl-dev openssl
  postgresql libpq-dev
  libcurl4-openssl-dev libsystemd-dev dbus-daemon
)

# With --web also the browser build's tools: emscripten, the headless
# browser that checks its pages, and what scripts/build-web-deps.sh needs to
# unpack Debian source packages and generate SQLite's amalgamation.
web_packages=(
  emscripten chromium chromium-driver
  dpkg-dev tcl make
)
if [ "${1:-}" = "--web" ]; then
  packages+=("${web_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 update -q
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y -q --no-install-recommends "${missing[@]}"
