#!/usr/bin/env bash
# Counts the mutable variables the layer libraries define outside the homes state has: the
# editor-state structs, the hook table, the program's wiring (built once at start-up, never changed
# by an edit, so never reset) and the program-wide values the design names (listed with their kind
# in scripts/global_state.txt). Mutable means placed in a writable data section
# (.data, .bss, thread-local), so constants and tables fixed at load time do not count.
# Usage: scripts/count_state.sh [build folder] [--list]   (default out/release)
# Prints the namespace-scope count (class statics included) and the function-local statics count;
# --list also prints the names. Fails when a struct listed as state does not register its reset, or
# when one listed as wiring does (resetEditorState would throw away what start-up built).
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-out/release}
list=${2:-}

homes=$(mktemp)
trap 'rm -f "$homes" "$homes.all"' EXIT
{ grep -v '^#' scripts/global_state.txt || true; } | cut -f1 | sed '/^$/d' | sort -u >"$homes"

for library in "$build_dir"/libquiltex_*.a; do
  objdump -t "$library" |
    awk '/ O / { for (i = 1; i <= NF; i++) if ($i ~ /^\.(data|bss|tdata|tbss)/ && $i !~ /rel\.ro/) print $NF }'
done | grep -vE '^(_ZGV|_ZTV|_ZTI|_ZTS|\.L|DW\.ref)|_GLOBAL__' | c++filt |
  sed 's/(anonymous namespace)/{anonymous}/g' | sort -u |
  grep -vE '^(std::|__gnu_|__gnu_pbds::)' >"$homes.all"

# A struct listed as state must register its reset, or resetEditorState would pass it by.
misregistered=0
for name in $(grep -P '\tstate$' scripts/global_state.txt | cut -f1 | grep -v '^{anonymous}::resetTable$'); do
  if ! grep -rqF --include='*.cpp' --exclude-dir=tests --exclude-dir=bench --exclude-dir=fuzz --exclude-dir=out \
      "EDITOR_STATE($name)" .; then
    echo "listed as state but not registered with EDITOR_STATE: $name" >&2
    misregistered=1
  fi
done

# Wiring is built once at start-up: resetting it between tests would take away what start-up built.
for name in $(grep -P '\twiring$' scripts/global_state.txt | cut -f1); do
  if grep -rqF --include='*.cpp' --exclude-dir=tests --exclude-dir=bench --exclude-dir=fuzz --exclude-dir=out \
      "EDITOR_STATE($name)" .; then
    echo "listed as wiring but registered with EDITOR_STATE: $name" >&2
    misregistered=1
  fi
done

outside=$(comm -23 "$homes.all" "$homes")
namespace_scope=$(grep -v '(' <<<"$outside" | sed '/^$/d' || true)
function_local=$(grep '(' <<<"$outside" || true)
echo "mutable namespace-scope variables outside the state homes: $(grep -c . <<<"$namespace_scope" || true)"
echo "mutable function-local statics: $(grep -c . <<<"$function_local" || true)"
if [ "$list" = --list ]; then
  echo "--- namespace scope"
  echo "$namespace_scope"
  echo "--- function-local"
  echo "$function_local"
fi
exit "$misregistered"
