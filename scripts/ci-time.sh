#!/usr/bin/env bash
# Times the CI command (.ci/run) on fresh clones of the committed HEAD, limited to two cores: cold, with
# an empty compiler cache, then warm, in a second clone in another folder whose cache the cold run's
# build filled. Prints both. Both runs use a cache of their own, never the user's.
# Usage: scripts/ci-time.sh   (CI_TIME_CORES=0,1 chooses the cores; CI_TIME_KEEP=1 keeps the clones)
set -euo pipefail
cd "$(dirname "$0")/.."
cores=${CI_TIME_CORES:-0,1}
source_repo=$PWD
commit=$(git rev-parse HEAD)
work=$(mktemp -d "${TMPDIR:-/tmp}/ci-time.XXXXXX")
[ "${CI_TIME_KEEP:-0}" = 1 ] || trap 'rm -rf "$work"' EXIT
export CCACHE_DIR=$work/ccache

clock() { printf '%dm%02ds' $(($1 / 60)) $(($1 % 60)); }

# Clones the commit into the folder, runs .ci/run there on the cores and prints the seconds it took,
# wall clock and processor (user and system, all processes): on a machine others load too, the
# processor time over the core count is the better guess of the time on two idle cores.
timed_ci_run() {
  local folder=$1 log=$1.log
  git clone --quiet --no-checkout "$source_repo" "$folder"
  git -C "$folder" checkout --quiet --detach "$commit"
  echo "ci-time: $(basename "$folder") run in $folder on cores $cores (log $log), load $(cut -d' ' -f1-3 /proc/loadavg)" >&2
  local TIMEFORMAT='%R %U %S'
  if ! { time (cd "$folder" && taskset -c "$cores" bash .ci/run >"$log" 2>&1); } 2>"$folder.time"; then
    tail -n 30 "$log" >&2
    echo "ci-time: the $(basename "$folder") run failed (log kept: $log)" >&2
    return 1
  fi
  read -r wall user sys <"$folder.time"
  echo "${wall%.*} $(awk -v u="$user" -v s="$sys" 'BEGIN { printf "%d", u + s }')"
  [ "${CI_TIME_KEEP:-0}" = 1 ] || rm -rf "$folder"
}

report() {  # name, wall and processor seconds
  local cpus
  cpus=$(taskset -c "$cores" nproc)
  echo "$1: $(clock "$2") (processor time $(clock "$3"), over $cpus cores $(clock $(($3 / cpus))))"
}

echo "ci-time: commit $commit, $(nproc) cores here, using $cores"
failed() { trap - EXIT; exit 1; }
cold=$(timed_ci_run "$work/cold") || failed
read -r cold_wall cold_cpu <<<"$cold"
report cold "$cold_wall" "$cold_cpu"
ccache --zero-stats >/dev/null
warm=$(timed_ci_run "$work/warm") || failed
read -r warm_wall warm_cpu <<<"$warm"
report warm "$warm_wall" "$warm_cpu"
echo "ci-time: the warm run's compiler cache use:"
ccache --show-stats | sed -n '1,6p'
echo "ci-time: load at the end $(cut -d' ' -f1-3 /proc/loadavg)"
