#!/usr/bin/env bash
# Fort Merge set-up: installs the Debian packages the game needs, builds it, then plays or tests.
#   ./setup.sh play [game options]   build and start the game (a window with a display, headless otherwise)
#   ./setup.sh test                  build and run the whole test suite
#   ./setup.sh build                 only install and build
#   ./setup.sh web                   build the desktop game, then the browser game into build-web/
# Environment: BUILD_DIR (default: build), BUILD_TYPE (default: RelWithDebInfo), CMAKE_ARGS (extra).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"

packages=(
  build-essential cmake ninja-build pkg-config git ccache
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev libepoxy-dev libglm-dev libstb-dev
  librecast-dev nlohmann-json3-dev libcurl4-openssl-dev libssl-dev libcpp-httplib-dev
  libsqlite3-dev libpq-dev libspdlog-dev libfmt-dev libcli11-dev fonts-dejavu-core fonts-quicksand
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev libgl1-mesa-dri libegl-mesa0 python3 gettext
  librsvg2-bin desktop-file-utils appstream dpkg-dev
)

install_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {
  local dir="${BUILD_DIR:-build}"
  # shellcheck disable=SC2086
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" ${CMAKE_ARGS:-} >/dev/null
  cmake --build "$dir"
}

# The browser build: Emscripten and Chromium (its tests), the C libraries built for WebAssembly from
# Debian's source packages (once, into build-web/libs), then the game, whose generated assets come from
# the desktop build.
web_packages=(emscripten chromium dpkg-dev)

build_web() {
  local missing=()
  for p in "${web_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  if ! apt-cache showsrc libsdl2 2>/dev/null | grep -q '^Version:'; then
    echo "Adding Debian's source packages (deb-src) to the apt sources"
    printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm bookworm-updates\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
      | $sudo tee /etc/apt/sources.list.d/fortmerge-deb-src.sources >/dev/null
    $sudo apt-get update -qq
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
  local dir="${WEB_BUILD_DIR:-build-web}"
  cmake/web/build-libs.sh "$dir/libs"
  # shellcheck disable=SC2086
  emcmake cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFM_WEB_LIBS_DIR="$PWD/$dir/libs" \
    -DFM_HOST_BUILD_DIR="$PWD/${BUILD_DIR:-build}" ${WEB_CMAKE_ARGS:-} >/dev/null
  cmake --build "$dir"
}

cmd="${1:-play}"
[ $# -gt 0 ] && shift
case "$cmd" in
  play)
    install_packages
    build
    exec "./${BUILD_DIR:-build}/fortmerge" "$@"
    ;;
  test)
    install_packages
    build
    export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
    ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j "$(nproc)" "$@"
    ;;
  build)
    install_packages
    build
    ;;
  web)
    install_packages
    build
    build_web
    ;;
  *)
    echo "usage: $0 play|test|build|web [args]" >&2
    exit 2
    ;;
esac
