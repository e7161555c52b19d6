#!/usr/bin/env bash
# Builds the libraries of the browser build (SDL2, SDL2_ttf on FreeType,
# SDL2_image, SDL2_mixer, SQLite and the JSON headers) for WebAssembly with
# Debian's emscripten, from Debian's own source packages, into
# build/web-deps/prefix.
#
# Only Debian packages are downloaded: emscripten's "ports" would fetch
# sources from the internet, so every library is built here instead and the
# game links these.  Each library leaves a stamp when it is installed, so a
# second run does nothing; delete a stamp (build/web-deps/stamps) to redo one.
#
# Needs the packages of `scripts/install-deps.sh --web`.
# Set WEB_DEPS_DIR to build somewhere else than build/web-deps.
set -euo pipefail

repo_root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${WEB_DEPS_DIR:-$repo_root/build/web-deps}
mkdir -p "$out"
out=$(cd "$out" && pwd)
src="$out/src"
work="$out/work"
prefix="$out/prefix"
stamps="$out/stamps"
apt_state="$out/apt"
jobs=$(nproc)

for tool in emcc emcmake emmake emar cmake ninja dpkg-source apt-get tclsh make gcc node; do
  if ! command -v "$tool" >/dev/null; then
    echo "build-web-deps: '$tool' is missing; run scripts/install-deps.sh --web" >&2
    exit 1
  fi
done

# Debian's emscripten runs its JavaScript tools with the system node, which
# must see Debian's node modules (acorn) even when node itself comes from
# elsewhere.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
# Libraries found through pkg-config must be the web ones, never the host's.
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig:$prefix/share/pkgconfig"
unset PKG_CONFIG_PATH
# Builds must not depend on the user's own emscripten settings.
unset EMCC_CFLAGS

mkdir -p "$src" "$work" "$prefix" "$stamps"

# --- Debian source packages ---------------------------------------------------
# The machine's apt knows only binary packages; a private apt state in the
# build folder adds the source indices of the same release without touching
# the system's configuration.
apt_options=(
  -o "Dir::Etc::SourceList=$apt_state/sources.sources"
  -o Dir::Etc::SourceParts=/dev/null
  -o "Dir::State::Lists=$apt_state/lists"
  -o "Dir::Cache=$apt_state/cache"
  -o Dir::State::status=/var/lib/dpkg/status
  -o APT::Sandbox::User=root
)

apt_ready=
prepare_apt() {
  [ -n "$apt_ready" ] && return
  mkdir -p "$apt_state/lists/partial" "$apt_state/cache/archives/partial"
  cat >"$apt_state/sources.sources" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: bookworm-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  apt-get "${apt_options[@]}" -q update
  apt_ready=1
}

# fetch_source <source package> <folder name>: unpacks the newest version of
# a source package that the mirror still serves into $src/<folder name>.  An
# index can name a version whose files have already left the pool, so the
# versions are tried from the newest down.
fetch_source() {
  local package=$1 folder=$2
  [ -d "$src/$folder" ] && return
  prepare_apt
  local download="$src/.download-$folder"
  rm -rf "$download"
  mkdir -p "$download"
  local versions
  versions=$(apt-cache "${apt_options[@]}" showsrc "$package" |
             awk '/^Version:/ {print $2}' | sort -u -r --version-sort)
  local version got=
  for version in $versions; do
    if (cd "$download" && apt-get "${apt_options[@]}" -q source --download-only \
          "$package=$version" >/dev/null 2>&1); then
      got=$version
      break
    fi
    rm -f "$download"/*
  done
  if [ -z "$got" ]; then
    echo "build-web-deps: no version of the source package $package could be downloaded" >&2
    exit 1
  fi
  echo "Source $package $got"
  local dsc
  dsc=$(ls "$download"/*.dsc)
  # The signatures were checked by apt against the signed index already.
  dpkg-source --no-check -x "$dsc" "$download/tree" >/dev/null
  mv "$download/tree" "$src/$folder"
  echo "$package $got" >"$src/$folder.version"
  rm -rf "$download"
}

# --- build helpers --------------------------------------------------------------
stamped() { [ -f "$stamps/$1" ]; }
stamp() { cp "$src/$1.version" "$stamps/$1"; }

# Static libraries only (the browser build links one module), built for
# threads: the game paints, makes its sounds and writes its analytics on
# worker threads, which a page has once it is cross-origin isolated (the
# headers paigow-cloud serve --web sends). Every object of a threaded module
# must be compiled with -pthread.
cmake_web() {
  local source=$1 build=$2
  shift 2
  rm -rf "$build"
  emcmake cmake -S "$source" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_INSTALL_LIBDIR=lib \
    -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node);--no-experimental-fetch" \
    -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_POSITION_INDEPENDENT_CODE=OFF \
    -DCMAKE_C_FLAGS=-pthread -DCMAKE_CXX_FLAGS=-pthread \
    "$@"
  cmake --build "$build" -j"$jobs"
  cmake --install "$build"
}

# SDL's satellite libraries export only "<name>::<name>-static" when built
# static; the game links the plain names, as SDL2 itself provides them.
alias_static_target() {
  local name=$1
  cat >>"$prefix/lib/cmake/$name/${name}Config.cmake" <<EOF

# Added for the static web build: the plain target name the game links.
if(TARGET $name::$name-static AND NOT TARGET $name::$name)
  add_library($name::$name INTERFACE IMPORTED)
  set_target_properties($name::$name PROPERTIES INTERFACE_LINK_LIBRARIES $name::$name-static)
endif()
EOF
}

# SDL2's configure runs some three hundred checks, each a link by emcc (four
# minutes of one core); for the SDL and emscripten of Debian 12 their answers
# are kept in scripts/web/sdl2-checks.cmake, made once from a configure that
# ran them all, and given to CMake as its starting cache. Any other version
# runs the checks.
sdl2_checks() {
  if grep -q '^libsdl2 2\.26\.5+dfsg-1$' "$src/sdl2.version" &&
     emcc --version | head -1 | grep -q ' 3\.1\.6 '; then
    echo "-C$repo_root/scripts/web/sdl2-checks.cmake"
  fi
}

build_sdl2() {
  stamped sdl2 && return
  fetch_source libsdl2 sdl2
  local checks
  checks=$(sdl2_checks)
  cmake_web "$src/sdl2" "$work/sdl2" ${checks:+"$checks"} \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF \
    -DSDL_PTHREADS=ON -DSDL2_DISABLE_UNINSTALL=ON
  # SDL's audio and main loop call JavaScript helpers of emscripten's own
  # library that only its SDL2 port would ask for; whoever links SDL2 gets
  # them through its package file.  The names start with "$", which build
  # tools mangle on a command line, so they travel in a list file.  The flag
  # is set once per link: a game that sets it too must name these as well.
  # shellcheck disable=SC2016  # the "$" is part of the names
  printf '%s\n' '$autoResumeAudioContext' '$dynCall' \
    >"$prefix/lib/cmake/SDL2/sdl2-web-library-funcs.txt"
  cat >>"$prefix/lib/cmake/SDL2/SDL2Config.cmake" <<'EOF'

# Added for the web build: the JavaScript helpers SDL2 calls.
if(TARGET SDL2::SDL2-static)
  get_property(_sdl2_web_options TARGET SDL2::SDL2-static PROPERTY INTERFACE_LINK_OPTIONS)
  if(NOT _sdl2_web_options MATCHES "sdl2-web-library-funcs")
    set_property(TARGET SDL2::SDL2-static APPEND PROPERTY INTERFACE_LINK_OPTIONS
      "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/sdl2-web-library-funcs.txt")
  endif()
  unset(_sdl2_web_options)
endif()
EOF
  stamp sdl2
}

build_freetype() {
  stamped freetype && return
  fetch_source freetype freetype
  # Plain TrueType rendering is all SDL2_ttf needs here: no HarfBuzz, and no
  # outside libraries for compressed fonts or PNG glyphs.
  cmake_web "$src/freetype" "$work/freetype" \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_BROTLI=ON -DFT_DISABLE_ZLIB=ON
  stamp freetype
}

build_sdl2_ttf() {
  stamped sdl2-ttf && return
  fetch_source libsdl2-ttf sdl2-ttf
  cmake_web "$src/sdl2-ttf" "$work/sdl2-ttf" \
    -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF
  alias_static_target SDL2_ttf
  stamp sdl2-ttf
}

build_sdl2_image() {
  stamped sdl2-image && return
  fetch_source libsdl2-image sdl2-image
  # PNG only: loading through the bundled stb_image, saving through the
  # bundled miniz, so neither libpng nor zlib is needed.
  local formats=(AVIF BMP GIF JPG JXL LBM PCX PNM QOI SVG TGA TIF WEBP XCF XPM XV)
  local off=()
  for f in "${formats[@]}"; do off+=("-DSDL2IMAGE_$f=OFF"); done
  cmake_web "$src/sdl2-image" "$work/sdl2-image" \
    -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_SAMPLES=OFF \
    -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON \
    -DSDL2IMAGE_PNG_SAVE=ON "${off[@]}"
  # Its package file asks for libpng whenever PNG is on, although the stb
  # backend built here never links it.
  local config="$prefix/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"
  grep -q '^if(SDL2IMAGE_PNG AND NOT SDL2IMAGE_VENDORED' "$config"
  sed -i 's/^if(SDL2IMAGE_PNG AND NOT SDL2IMAGE_VENDORED/if(SDL2IMAGE_PNG AND NOT SDL2IMAGE_BACKEND_STB AND NOT SDL2IMAGE_VENDORED/' "$config"
  alias_static_target SDL2_image
  stamp sdl2-image
}

build_sdl2_mixer() {
  stamped sdl2-mixer && return
  fetch_source libsdl2-mixer sdl2-mixer
  # The game plays samples it synthesises itself (Mix_QuickLoad_RAW), so
  # every decoder is left out.
  cmake_web "$src/sdl2-mixer" "$work/sdl2-mixer" \
    -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_SAMPLES=OFF \
    -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS= -DSDL2MIXER_WAVE=OFF
  alias_static_target SDL2_mixer
  stamp sdl2-mixer
}

build_sqlite() {
  stamped sqlite && return
  fetch_source sqlite3 sqlite
  local build="$work/sqlite"
  rm -rf "$build"
  mkdir -p "$build"
  # The amalgamation is generated by host tools (lemon, tclsh), so this part
  # is configured for the build machine; only sqlite3.c meets emcc.
  (cd "$build" && "$src/sqlite/configure" --disable-tcl --disable-readline >/dev/null &&
     make -j"$jobs" sqlite3.c >/dev/null)
  # No extension loading: the browser has no dlopen.
  emcc -O2 -pthread -c "$build/sqlite3.c" -o "$build/sqlite3.o" -DSQLITE_OMIT_LOAD_EXTENSION=1
  rm -f "$prefix/lib/libsqlite3.a"
  emar rcs "$prefix/lib/libsqlite3.a" "$build/sqlite3.o"
  mkdir -p "$prefix/include" "$prefix/lib/pkgconfig"
  cp "$build/sqlite3.h" "$src/sqlite/src/sqlite3ext.h" "$prefix/include/"
  local version
  version=$(cat "$src/sqlite/VERSION")
  cat >"$prefix/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SQLite
Description: SQL database engine (WebAssembly)
Version: $version
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
EOF
  stamp sqlite
}

build_nlohmann_json() {
  stamped nlohmann-json && return
  fetch_source nlohmann-json3 nlohmann-json
  # Header-only; installed here because a cross build looks for packages
  # inside this prefix only, never in the host's /usr.
  cmake_web "$src/nlohmann-json" "$work/nlohmann-json" \
    -DJSON_BuildTests=OFF -DJSON_Install=ON
  stamp nlohmann-json
}

build_sdl2
build_freetype
build_sdl2_ttf
build_sdl2_image
build_sdl2_mixer
build_sqlite
build_nlohmann_json
echo "Web libraries are in $prefix"
