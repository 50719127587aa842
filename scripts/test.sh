#!/usr/bin/env bash
# Sets up, builds and runs every test. Usage: scripts/test.sh [--sanitize]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh "$@"
build_dir=out/release
[ "${1:-}" = "--sanitize" ] && build_dir=out/asan
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp}
# Every include points down the layer order and no strong symbol is defined twice.
bash scripts/check_layers.sh "$build_dir"
# The reader's fuzz target, built with the rest wherever clang is installed, gets a short run.
bash scripts/fuzz.sh 500 "$build_dir"
# The virtual display for tests that open a window. -noreset: by default the server resets when its last
# client leaves and refuses connections meanwhile, so a test opening its window just then would fail.
xvfb=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")
# Each test binary whole, in order and shuffled with fixed seeds: no test may lean on another's leftovers.
# QUILTEX_TEST_SEEDS chooses the seeds (CI runs one, to stay within its time on two cores).
read -ra seeds <<<"${QUILTEX_TEST_SEEDS:-1 2 3}"
whole=(bash scripts/test_whole.sh "$build_dir" "${seeds[@]}")
[ -n "${DISPLAY:-}" ] || ! command -v xvfb-run >/dev/null || whole=("${xvfb[@]}" "${whole[@]}")
"${whole[@]}"
# Tests that open a window or render a frame need a display; give them a virtual one.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  exec "${xvfb[@]}" ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
fi
exec ctest --test-dir "$build_dir" --output-on-failure -j "$(nproc)"
