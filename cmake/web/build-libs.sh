#!/usr/bin/env bash
# Builds the C libraries the browser build links (SDL2, SDL2_mixer, SDL2_ttf with FreeType, Recast/Detour)
# for WebAssembly from Debian's source packages, and links the header-only ones (GLM, nlohmann-json, fmt,
# spdlog, CLI11, stb) into the same prefix. Nothing else is fetched: Emscripten's own port downloader is
# never used.
#   cmake/web/build-libs.sh LIBS_DIR
# LIBS_DIR/prefix holds the result; LIBS_DIR/stamp records what it was built from, so a second run with the
# same script and the same source versions does nothing. Compiles go through ccache when it is there.
set -euo pipefail

libs="$(mkdir -p "$1" && cd "$1" && pwd)"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
prefix="$libs/prefix"
src="$libs/src"
jobs="${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}"

packages=(libsdl2 libsdl2-mixer libsdl2-ttf freetype recastnavigation)

# The source versions apt would hand out now, plus this script: the stamp.
versions=""
for p in "${packages[@]}"; do
  v="$(apt-cache showsrc "$p" 2>/dev/null | awk '/^Version:/ {print $2; exit}')"
  [ -n "$v" ] || { echo "build-libs: no source package $p (is a deb-src line for bookworm in the apt sources?)" >&2; exit 1; }
  versions+="$p=$v "
done
stamp="$versions$(sha256sum "$here/build-libs.sh" | cut -c1-16) $(emcc --version | head -1)"
if [ -f "$libs/stamp" ] && [ "$(cat "$libs/stamp")" = "$stamp" ] && [ -f "$prefix/lib/libSDL2.a" ]; then
  exit 0
fi
rm -rf "$libs/build" "$prefix" "$libs/stamp"
mkdir -p "$src" "$libs/build" "$prefix/include"

# Sources: fetched once into src/ (kept across rebuilds of the script), unpacked with Debian's patches.
cd "$src"
for p in "${packages[@]}"; do
  v="$(apt-cache showsrc "$p" | awk '/^Version:/ {print $2; exit}')"
  dir="$p-${v%-*}"
  if [ ! -d "$dir" ]; then
    ls "${p}_${v#*:}.dsc" >/dev/null 2>&1 || apt-get source --download-only -qq "$p=$v" >/dev/null
    rm -rf "$dir.tmp"
    dpkg-source --no-check -x "${p}_${v#*:}.dsc" "$dir.tmp" >/dev/null
    mv "$dir.tmp" "$dir"
  fi
  declare "src_${p//-/_}=$src/$dir"
done

launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
export EM_CACHE="${EM_CACHE:-}"
[ -n "$EM_CACHE" ] || unset EM_CACHE

configure() {  # name source-dir cmake-args...
  local name="$1" dir="$2"
  shift 2
  emcmake cmake -S "$dir" -B "$libs/build/$name" -G Ninja -Wno-dev -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "${launcher[@]}" "$@" >"$libs/build/$name.log" 2>&1 \
    || { tail -30 "$libs/build/$name.log" >&2; exit 1; }
  cmake --build "$libs/build/$name" -j "$jobs" >>"$libs/build/$name.log" 2>&1 \
    && cmake --install "$libs/build/$name" >>"$libs/build/$name.log" 2>&1 \
    || { tail -30 "$libs/build/$name.log" >&2; exit 1; }
  echo "build-libs: $name"
}

# SDL2 without the parts a browser page has no use for; no threads (the page is not cross-origin isolated).
configure sdl2 "$src_libsdl2" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF \
  -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF -DSDL_LOCALE=OFF -DSDL_MISC=OFF
# FreeType with no compressed-font or PNG-glyph support: the game's fonts are plain TrueType.
configure freetype "$src_freetype" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
configure sdl2_ttf "$src_libsdl2_ttf" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF \
  -DSDL2TTF_INSTALL=ON
# SDL2_mixer plays the game's WAV clips; every other codec stays out.
configure sdl2_mixer "$src_libsdl2_mixer" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON
configure recast "$src_recastnavigation" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
  -DRECASTNAVIGATION_EXAMPLES=OFF

# Header-only libraries straight from the Debian packages' headers.
for h in glm nlohmann fmt spdlog CLI stb; do
  [ -e "/usr/include/$h" ] || { echo "build-libs: /usr/include/$h missing (its -dev package)" >&2; exit 1; }
  ln -sfn "/usr/include/$h" "$prefix/include/$h"
done

echo "$stamp" >"$libs/stamp"
