#!/usr/bin/env bash
# Gives the scene reader's fuzz target a short run on the test scenes. The target is built with the
# rest of a build folder wherever clang is installed (see QUILTEX_FUZZ in CMakeLists.txt): in a clang
# sanitizer build from the tests' own objects, in other builds as a driver over the library. A gcc
# sanitizer build has none; the run then uses a clang sanitizer build in out/fuzz.
# Usage: scripts/fuzz.sh [runs] [build folder]   (default 2000 inputs, out/release)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-2000}
build_dir=${2:-out/release}
if [ ! -f "$build_dir/build.ninja" ]; then
  echo "fuzz: $build_dir is not configured; run scripts/setup.sh first" >&2
  exit 1
fi
if ! grep -q '^build reader_fuzz:' "$build_dir/build.ninja"; then
  if ! command -v clang++ >/dev/null; then
    echo "fuzz: clang++ not found, skipped"
    exit 0
  fi
  # A gcc sanitizer build cannot link clang's fuzzer: the fuzz target gets a clang sanitizer build of
  # its own, which builds only what the target needs.
  build_dir=out/fuzz
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DQUILTEX_SANITIZE=ON -DQUILTEX_BENCH=OFF >/dev/null
fi
cmake --build "$build_dir" --target reader_fuzz
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
cp tests/data/sceneio/* "$corpus"/
# Seeds of deep nesting up to a megabyte: the reader's recursion must end at its limit. (head ends
# the pipe early, so yes stops on SIGPIPE; that is how it is meant to end.)
{ echo '#VRML V2.0 utf8'; yes 'Group { children [' | head -c 1000000 || true; } >"$corpus/deep_groups.wrl"
{ echo '#VRML V2.0 utf8'; yes 'PROTO a [] {' | head -c 500000 || true; } >"$corpus/deep_protos.wrl"
# A MIDI file of one note: the MIDI reader takes every input too.
printf 'MThd\000\000\000\006\000\001\000\001\001\340MTrk\000\000\000\011\000\220\071\144\203\140\200\071\000' \
  >"$corpus/song.mid"
ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} "$build_dir/reader_fuzz" -runs="$runs" -max_len=1048576 \
  -timeout=30 "$corpus"
