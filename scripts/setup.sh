#!/usr/bin/env bash
# Installs the Debian packages the build needs (only those missing), then configures and builds.
# Usage: scripts/setup.sh [--sanitize]   (the sanitizer build goes to out/asan/)
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(cmake ninja-build g++ pkg-config libgtest-dev libbenchmark-dev zlib1g-dev libpng-dev
  libsdl2-dev librtmidi-dev libcurl4-openssl-dev libx11-dev libxi-dev libgl-dev libgl1-mesa-dri xvfb xauth clang lld ccache)
# The programs the tests check our files with (tests/peer_programs.h): under CI a missing one fails.
packages+=(libxml2-utils sox view3dscene povray assimp-utils nodejs python3 pngcheck ffmpeg)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y "${missing[@]}"
fi

build_dir=out/release
cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILTEX_WERROR=ON)
if [ "${1:-}" = "--sanitize" ]; then
  build_dir=out/asan
  cmake_args=(-G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILTEX_SANITIZE=ON -DQUILTEX_WERROR=ON -DQUILTEX_BENCH=OFF)
fi
# Builds go through ccache when it is installed. Paths are hashed relative to the checkout, so a clone
# in another folder reuses the objects; the cache lives in the user's cache folder with a size cap. The
# settings ride in the launcher, so a later `cmake --build` of the folder uses them too.
if command -v ccache >/dev/null; then
  cache_dir="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ccache}"
  launcher="env;CCACHE_BASEDIR=$PWD;CCACHE_NOHASHDIR=1;CCACHE_DIR=$cache_dir;CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}"
  # Precompiled headers are cached only with this sloppiness (no source here uses the time macros).
  launcher+=";CCACHE_SLOPPINESS=pch_defines,time_macros;ccache"
  cmake_args+=("-DCMAKE_CXX_COMPILER_LAUNCHER=$launcher" "-DCMAKE_C_COMPILER_LAUNCHER=$launcher")
fi
# QUILTEX_DEBUG_INFO=OFF in the environment builds without debug info (CI does).
cmake_args+=("-DQUILTEX_DEBUG_INFO=${QUILTEX_DEBUG_INFO:-ON}")
cmake -S . -B "$build_dir" "${cmake_args[@]}"
cmake --build "$build_dir"
