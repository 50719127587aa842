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

# One binary: in order, then each seed; the first failing run's log is shown.
run_binary() {
  local binary=$1 name seed log
  name=$(basename "$binary")
  for seed in order "${seeds[@]}"; do
    log="$logs/$name.$seed.log"
    local args=(--gtest_brief=1)
    [ "$seed" = order ] || args+=(--gtest_shuffle "--gtest_random_seed=$seed")
    if ! timeout 600 "$binary" "${args[@]}" >"$log" 2>&1; then
      echo "FAILED: $name ${args[*]}"
      grep -E '^\[  FAILED  \]|Failure$|ERROR: |runtime error' "$log" | head -40 || true
      tail -n 20 "$log"
      return 1
    fi
  done
  echo "passed: $name (in order; seeds ${seeds[*]})"
}
export -f run_binary
export logs
export seeds_text="${seeds[*]}"

binaries=$(find "$build_dir/tests" -maxdepth 1 -type f -name 'tests_*' -perm -u+x | sort)
echo "Running each test binary whole: in order, then shuffled with seeds ${seeds[*]}"
# Each binary in its own shell; the seeds travel as words.
echo "$binaries" | xargs -P "$(nproc)" -I{} bash -c 'seeds=($seeds_text); run_binary "$1"' _ {}
