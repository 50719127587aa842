#!/usr/bin/env bash
# Runs every test binary whole, in one process: once in order, then shuffled once per seed, so a test
# that leans on what another test left behind fails. The seeds are fixed, so a failure repeats with
# the printed seed (--gtest_shuffle --gtest_random_seed=N).
# Usage: scripts/test_whole.sh BUILD_DIR [SEED...]   (seeds 1 2 3 when none are given)
set -euo pipefail
build_dir=$1
shift
seeds=("$@")
[ ${#seeds[@]} -gt 0 ] || seeds=(1 2 3)
logs="$build_dir/whole-runs"
mkdir -p "$logs"
rm -f "$logs"/*.log

# One run of one binary: in order ("order") or shuffled with the seed; a failing run's log is shown.
run_once() {
  local binary=$1 seed=$2 name log
  name=$(basename "$binary")
  log="$logs/$name.$seed.log"
  local args=(--gtest_brief=1)
  [ "$seed" = order ] || args+=(--gtest_shuffle "--gtest_random_seed=$seed")
  if ! timeout 600 "$binary" "${args[@]}" >"$log" 2>&1; then
    # One write, so that the reports of runs failing at once do not interleave.
    printf 'FAILED: %s %s\n%s\n%s\n' "$name" "${args[*]}" \
      "$(grep -E '^\[  FAILED  \]|Failure$|ERROR: |runtime error' "$log" | head -40 || true)" "$(tail -n 20 "$log")"
    return 1
  fi
}
export -f run_once
export logs

# Every run is a job of its own, the largest binaries first: on few cores the runs of the longest
# binaries then overlap instead of queueing one after another at the end.
binaries=$(find "$build_dir/tests" -maxdepth 1 -type f -name 'tests_*' -perm -u+x -printf '%s %p\n' | sort -rn |
  cut -d' ' -f2-)
echo "Running each test binary whole: in order, then shuffled with seeds ${seeds[*]}"
for binary in $binaries; do
  for seed in order "${seeds[@]}"; do echo "$binary $seed"; done
done | xargs -P "$(nproc)" -L1 bash -c 'run_once "$1" "$2"' _
echo "passed: $(echo "$binaries" | wc -w) test binaries, each in order and with seeds ${seeds[*]}"
