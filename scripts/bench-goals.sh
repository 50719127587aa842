#!/usr/bin/env bash
# Runs every benchmark with a goal in bench/goals.txt several times and prints, per benchmark, the
# worst value of its counter over the runs beside the goal. Fails when one misses its goal or holds
# it by less than the margin: timings on a shared machine move, so a goal met only within noise is
# not met. Timings are not tests: CI does not run this.
# Usage: scripts/bench-goals.sh [--repetitions N] [--margin PERCENT] [FILTER]
#   FILTER (a regular expression) keeps the table lines whose filter or counter it matches.
#   Defaults: 5 repetitions, 10 percent margin. Needs out/release (bash scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
repetitions=5
margin=10
select=""
while [ $# -gt 0 ]; do
  case "$1" in
    --repetitions) repetitions="$2"; shift 2 ;;
    --margin) margin="$2"; shift 2 ;;
    -h|--help) sed -n '2,8p' "$0"; exit 0 ;;
    *) select="$1"; shift ;;
  esac
done
bench=out/release/bench/quiltex_bench
if [ ! -x "$bench" ]; then
  echo "bench-goals: $bench not found; run bash scripts/setup.sh first" >&2
  exit 2
fi
# Some benchmarks open a window: without a display they run on the virtual one.
runner=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  runner=(xvfb-run -a -s "-screen 0 1280x1024x24 -noreset")
fi
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

# One run per distinct filter, its counters read from the JSON output afterwards.
mapfile -t filters < <(grep -v '^\s*#' bench/goals.txt | awk 'NF == 4 || NF == 5 { print $1, $2 }' |
  { if [ -n "$select" ]; then grep -E -- "$select" || true; else cat; fi } | awk '{ print $1 }' |
  awk '!seen[$0]++')
if [ ${#filters[@]} -eq 0 ]; then
  echo "bench-goals: no goal matches '$select'" >&2
  exit 2
fi
echo "load: $(uptime | sed 's/.*load average: //')"
index=0
for filter in "${filters[@]}"; do
  index=$((index + 1))
  echo "[$index/${#filters[@]}] $filter" >&2
  "${runner[@]}" "$bench" --benchmark_filter="$filter" --benchmark_repetitions="$repetitions" \
    --benchmark_out="$results/$index.json" --benchmark_out_format=json >/dev/null 2>"$results/$index.err" ||
    { echo "bench-goals: $filter failed:" >&2; cat "$results/$index.err" >&2; }
  echo "$filter" >"$results/$index.filter"
done
echo "load: $(uptime | sed 's/.*load average: //')"

python3 - "$results" "$margin" "$select" <<'PY'
import json, os, re, sys
results, margin, select = sys.argv[1], float(sys.argv[2]) / 100, sys.argv[3]
runs = {}
for name in os.listdir(results):
    if name.endswith(".filter"):
        stem = name[: -len(".filter")]
        filt = open(os.path.join(results, name)).read().strip()
        path = os.path.join(results, stem + ".json")
        runs[filt] = json.load(open(path))["benchmarks"] if os.path.exists(path) else []
failed = 0
print(f"{'benchmark':68} {'counter':24} {'worst':>8} {'goal':>10}  verdict")
for line in open("bench/goals.txt"):
    fields = line.split()
    if len(fields) not in (4, 5) or fields[0].startswith("#"):
        continue
    filt, counter, goal, direction = fields[0], fields[1], float(fields[2]), fields[3]
    noise = 0 if fields[4:] == ["counted"] else margin
    if select and not re.search(select, f"{filt} {counter}"):
        continue
    worst = {}
    for run in runs.get(filt, []):
        if run.get("run_type", "iteration") != "iteration" or counter not in run:
            continue
        value, key = run[counter], run["run_name"]
        if key not in worst:
            worst[key] = value
        else:
            worst[key] = max(worst[key], value) if direction == "max" else min(worst[key], value)
    sign = "<=" if direction == "max" else ">="
    if not worst:
        print(f"{filt:68} {counter:24} {'-':>8} {sign} {goal:<7g}  NO RESULT")
        failed += 1
        continue
    for key, value in worst.items():
        if direction == "max":
            met, clear = value <= goal, value <= goal / (1 + noise)
        else:
            met, clear = value >= goal, value >= goal * (1 + noise)
        verdict = "ok" if clear else ("within margin" if met else "MISS")
        failed += verdict != "ok"
        print(f"{key:68} {counter:24} {value:8.3f} {sign} {goal:<7g}  {verdict}")
print(f"{failed} goal(s) not met with a {margin * 100:g}% margin" if failed else "every goal met")
sys.exit(1 if failed else 0)
PY
