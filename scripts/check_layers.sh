#!/usr/bin/env bash
# Checks the layer order of the sources and the libraries built from them.
# Usage: scripts/check_layers.sh [build folder]   (default out/release)
#
# 1. Every #include "folder/..." of a library source names its own layer or one under it, in the
#    order of QUILTEX_LAYERS in CMakeLists.txt (tests, benchmarks and fuzz targets may include all).
# 2. No strong symbol is defined twice in the layer libraries: the archive linker would silently take
#    whichever it meets first.
# 3. No layer library needs a symbol that only a higher layer defines (outside scripts/link_allow.txt,
#    which names only what cannot move, with the reason), so the layers link in their order without a
#    group, as CMakeLists.txt links them.
# 4. Only the change path's update step and the build cycle's own steps (scripts/rebuild_callers.txt)
#    call the build cycle or a patch rebuild; every other edit marks what it changed.
# 5. No module joins an include cycle inside its folder (outside scripts/cycle_allow.txt, the modules
#    that still sit on one); view/ has none and lists none.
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

# --- 3. upward link references ---
# A layer library may leave undefined only what its own layer or one under it defines (or what the
# system provides). What cannot move is listed in scripts/link_allow.txt, one entry per layer,
# defining layer and name prefix, each with its reason; the list is empty.
ranked=()
for layer in $layers; do
  [ -f "$build_dir/libquiltex_$layer.a" ] && ranked+=("$layer")
done
upward=$(
  r=0
  for layer in "${ranked[@]}"; do
    nm --defined-only "$build_dir/libquiltex_$layer.a" 2>/dev/null |
      awk -v r=$r -v l=$layer '$2 ~ /^[TDBRWVu]$/ { print "D\t" $3 "\t" r "\t" l }'
    nm -u "$build_dir/libquiltex_$layer.a" 2>/dev/null | awk -v r=$r -v l=$layer 'NF >= 2 { print "U\t" $2 "\t" r "\t" l }'
    r=$((r + 1))
  done | awk -F'\t' '
    $1 == "D" { if (!($2 in low) || $3 < low[$2]) { low[$2] = $3; owner[$2] = $4 }; next }
    { undef[$2 "\t" $3 "\t" $4] = 1 }
    END { for (k in undef) { split(k, f, "\t"); if ((f[1] in low) && low[f[1]] > f[2]) print f[3] "\t" owner[f[1]] "\t" f[1] } }' |
    c++filt | sort -u
)
unlisted=$(printf '%s\n' "$upward" | awk -F'\t' '
  NR == FNR { if ($0 ~ /^[[:space:]]*(#|$)/) next; split($0, w, " "); key = $0; sub(/^[^ ]+ [^ ]+ /, "", key);
              sub(/[[:space:]]+#.*$/, "", key); allow[n++] = w[1] "\t" w[2] "\t" key; next }
  NF == 0 { next }
  { for (i = 0; i < n; i++) { split(allow[i], a, "\t"); if ($1 == a[1] && $2 == a[2] && index($3, a[3]) == 1) next }
    print "  " $1 "/ needs " $3 ", defined only in " $2 "/" }' scripts/link_allow.txt -)
if [ -n "$unlisted" ]; then
  echo "upward link references (a layer library needs what only a higher layer defines):"
  printf '%s\n' "$unlisted"
  failed=1
fi
if grep -q 'LINK_GROUP' CMakeLists.txt; then
  echo "CMakeLists.txt links layers as a group: the layers link in their order, the top layer first"
  failed=1
fi

# --- 4. one change path ---
allowed_callers=$(sed -E 's/[[:space:]]*#.*$//; /^[[:space:]]*$/d' scripts/rebuild_callers.txt)
direct=$(git grep -nE '\b(runBuildCycle|rebuildPatches|regeneratePatches)\(\)' -- $(printf '%s/ ' $layers) |
  grep -vE ':[[:space:]]*(//|void (Quiltex::)?(runBuildCycle|rebuildPatches|regeneratePatches)\(\))' |
  grep -vF -f <(printf '%s:\n' $allowed_callers) || true)
if [ -n "$direct" ]; then
  echo "direct rebuilds outside the update step (mark the change instead, model/change_path.h):"
  printf '  %s\n' "$direct"
  failed=1
fi

# --- 5. module include cycles ---
on_cycle=$(bash scripts/module_cycles.sh $layers)
new_cycles=$(comm -23 <(printf '%s\n' "$on_cycle" | sed '/^$/d' | sort -u) \
  <(sed -E 's/[[:space:]]*#.*$//; /^[[:space:]]*$/d' scripts/cycle_allow.txt | sort -u))
if [ -n "$new_cycles" ]; then
  echo "modules on an include cycle inside their folder (break the cycle; scripts/module_cycles.sh):"
  printf '  %s\n' $new_cycles
  failed=1
fi
view_listed=$(sed -E 's/[[:space:]]*#.*$//; /^[[:space:]]*$/d' scripts/cycle_allow.txt | grep '^view/' || true)
if [ -n "$view_listed" ]; then
  echo "view/ has no module include cycle: scripts/cycle_allow.txt may list none of its modules:"
  printf '  %s\n' $view_listed
  failed=1
fi
freed=$(comm -13 <(printf '%s\n' "$on_cycle" | sed '/^$/d' | sort -u) \
  <(sed -E 's/[[:space:]]*#.*$//; /^[[:space:]]*$/d' scripts/cycle_allow.txt | sort -u))
[ -n "$freed" ] && printf 'off every include cycle now, take out of scripts/cycle_allow.txt:\n' && printf '  %s\n' $freed

[ "$failed" -eq 0 ] && echo "layers: every include points down; no strong symbol is defined twice; no unlisted upward link reference; no direct rebuild outside the update step; no module joins an include cycle"
exit "$failed"
