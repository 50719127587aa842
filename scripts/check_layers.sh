#!/usr/bin/env bash
# Checks the layer order of the sources and the libraries built from them.
# Usage: scripts/check_layers.sh [build folder]   (default out/release)
#
# 1. Every #include "folder/..." of a library source names its own layer or one under it, in the
#    order of QUILTEX_LAYERS in CMakeLists.txt (tests, benchmarks and fuzz targets may include all).
# 2. No strong symbol is defined twice in the layer libraries: the archive linker would silently take
#    whichever it meets first.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-out/release}

layers=$(awk '/^set\(QUILTEX_LAYERS/{on=1; next} on && /\)/{sub(/\).*/, ""); print; exit} on{print}' CMakeLists.txt |
  tr -s ' \n' '\n' | grep -v '^$')
failed=0

# --- 1. includes against the layer order ---
declare -A rank
i=0
for layer in $layers; do
  rank[$layer]=$i
  i=$((i + 1))
done
while IFS= read -r file; do
  [ -f "$file" ] || continue
  own=${file%%/*}
  [ -n "${rank[$own]:-}" ] || continue
  while IFS=: read -r line target; do
    to=${target%%/*}
    [ -n "${rank[$to]:-}" ] || continue
    if [ "${rank[$to]}" -gt "${rank[$own]}" ]; then
      echo "layer order: $file:$line includes $target, a layer above $own/"
      failed=1
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"]+/' "$file" |
    sed -E 's/^([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]+"([^"]+)".*/\1:\2/')
done < <(git ls-files '*.h' '*.cpp')

# --- 2. strong symbols defined twice ---
libraries=$(find "$build_dir" -maxdepth 1 -name 'libquiltex_*.a' | sort)
if [ -z "$libraries" ]; then
  echo "no layer libraries in $build_dir: build first"
  exit 1
fi
# Mangled names: a constructor's complete and base-object forms demangle alike but are two symbols.
twice=$(for library in $libraries; do nm --defined-only "$library" 2>/dev/null; done |
  awk '$2 ~ /^[TDBR]$/ { print $3 }' | sort | uniq -d | c++filt)
if [ -n "$twice" ]; then
  echo "strong symbols defined twice in the layer libraries:"
  printf '  %s\n' "$twice"
  failed=1
fi

[ "$failed" -eq 0 ] && echo "layers: every include points down; no strong symbol is defined twice"
exit "$failed"
