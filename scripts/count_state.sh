#!/usr/bin/env bash
# Counts the mutable variables the layer libraries define outside the homes state has: the
# editor-state structs, the hook table and the program wiring (listed with their kind in
# scripts/global_state.txt). Ledgers (bookkeeping that follows live objects and is never reset) are
# listed with their reason but still counted. Mutable means placed in a writable data section (.data, .bss,
# thread-local), so constants and tables fixed at load time do not count.
# Usage: scripts/count_state.sh [build folder] [--list]   (default out/release)
# Prints the count per library, the namespace-scope count (class statics included), the
# function-local statics count and their total; --list also prints the names with their library.
# A static of an inline function is defined in every library that uses it: it counts once, in the
# lowest layer (the order of QUILTEX_LAYERS in CMakeLists.txt) that defines it.
# Fails when a struct listed as state does not register its reset, or one listed as wiring or ledger
# does.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-out/release}
list=${2:-}

homes=$(mktemp)
trap 'rm -f "$homes" "$homes.all"' EXIT
{ grep -v '^#' scripts/global_state.txt || true; } | awk -F'\t' '$2 ~ /^(state|hooks|wiring)$/ { print $1 }' |
  sort -u >"$homes"

layers=$(awk '/^set\(QUILTEX_LAYERS/{on=1; next} on && /\)/{sub(/\).*/, ""); print; exit} on{print}' CMakeLists.txt |
  tr -s ' \n' '\n' | grep -v '^$')

# One "name<TAB>library" line per variable, in the lowest layer that defines it.
for layer in $layers; do
  library="$build_dir/libquiltex_$layer.a"
  [ -f "$library" ] || continue
  objdump -t "$library" |
    awk '/ O / { for (i = 1; i <= NF; i++) if ($i ~ /^\.(data|bss|tdata|tbss)/ && $i !~ /rel\.ro/) print $NF }' |
    grep -vE '^(_ZGV|_ZTV|_ZTI|_ZTS|\.L|DW\.ref)|_GLOBAL__sub_' | c++filt |
    sed 's/(anonymous namespace)/{anonymous}/g' | sort -u | grep -vE '^(std::|__gnu_|__gnu_pbds::)' |
    sed "s/\$/\t$layer/" || true
done | awk -F'\t' '!seen[$1]++' | sort -t$'\t' -k1,1 >"$homes.all"

# A struct of an anonymous namespace registers under its own name, without the namespace.
registered() {
  grep -rqF --include='*.cpp' --exclude-dir=tests --exclude-dir=bench --exclude-dir=fuzz --exclude-dir=out \
    "EDITOR_STATE(${1#\{anonymous\}::})" .
}
failed=0
# A struct listed as state must register its reset, or resetEditorState would pass it by.
for name in $(grep -P '\tstate$' scripts/global_state.txt | cut -f1 | grep -v '^{anonymous}::resetTable$'); do
  if ! registered "$name"; then
    echo "listed as state but not registered with EDITOR_STATE: $name" >&2
    failed=1
  fi
done
# Wiring is built once at start-up: a reset would throw away what start-up made.
# A ledger follows live objects: a reset would leave them pointing at what it threw away.
for name in $(grep -P '\t(wiring|ledger)$' scripts/global_state.txt | cut -f1); do
  if registered "$name"; then
    echo "listed as wiring or ledger but registered with EDITOR_STATE: $name" >&2
    failed=1
  fi
done

outside=$(awk -F'\t' 'NR == FNR { home[$1] = 1; next } !($1 in home)' "$homes" "$homes.all")
namespace_scope=$(awk -F'\t' '$1 !~ /\(/' <<<"$outside" | sed '/^$/d' || true)
function_local=$(awk -F'\t' '$1 ~ /\(/' <<<"$outside" | sed '/^$/d' || true)
count() { grep -c . <<<"$1" || true; }
echo "per library (namespace scope + function-local):"
for layer in $layers; do
  in_layer=$(awk -F'\t' -v layer="$layer" '$2 == layer' <<<"$outside" | sed '/^$/d' || true)
  if [ -n "$in_layer" ]; then printf '  %-10s %d\n' "$layer" "$(count "$in_layer")"; fi
done
echo "mutable namespace-scope variables outside the state homes: $(count "$namespace_scope")"
echo "mutable function-local statics: $(count "$function_local")"
echo "total: $(($(count "$namespace_scope") + $(count "$function_local")))"
if [ "$list" = --list ]; then
  echo "--- namespace scope"
  if [ -n "$namespace_scope" ]; then awk -F'\t' '{ print $2 "\t" $1 }' <<<"$namespace_scope" | sort; fi
  echo "--- function-local"
  if [ -n "$function_local" ]; then awk -F'\t' '{ print $2 "\t" $1 }' <<<"$function_local" | sort; fi
fi
exit "$failed"
