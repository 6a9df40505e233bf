#!/usr/bin/env bash
# Runs every benchmark binary of a build folder, writing JSON next to it
# (<build>/bench_<area>.json), then prints one table over all of them.
set -euo pipefail
build=${1:-build/release}
shopt -s nullglob
found=0
failed=0
results=()
for bin in "$build"/bench/bench_*; do
  [ -f "$bin" ] && [ -x "$bin" ] || continue
  found=1
  name=$(basename "$bin")
  echo "== $name"
  if "$bin" --benchmark_out="$build/$name.json" --benchmark_out_format=json; then
    results+=("$build/$name.json")
  else
    echo "!! $name failed" >&2
    failed=1
  fi
done
if [ $found -eq 0 ]; then
  echo "no benchmarks built yet in $build/bench"
  exit 0
fi

if [ ${#results[@]} -gt 0 ] && command -v python3 >/dev/null; then
  python3 - "${results[@]}" <<'PY'
import json, os, sys

rows = []
for path in sys.argv[1:]:
    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError) as e:
        print(f"!! {path}: {e}", file=sys.stderr)
        continue
    area = os.path.basename(path)[len("bench_"):-len(".json")]
    for b in data.get("benchmarks", []):
        # With repetitions, the median stands for the family.
        if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
            continue
        if b.get("run_type") != "aggregate" and b.get("repetitions", 1) > 1:
            continue
        time = f'{b.get("real_time", 0):.4g} {b.get("time_unit", "")}'
        rows.append((area, b["name"], time, b.get("label", "")))

if rows:
    widths = [max(len(r[i]) for r in rows + [("area", "benchmark", "time", "target")]) for i in range(3)]
    print()
    print(f'{"area":<{widths[0]}}  {"benchmark":<{widths[1]}}  {"time":>{widths[2]}}  target')
    print("-" * (sum(widths) + 14))
    for area, name, time, label in rows:
        print(f"{area:<{widths[0]}}  {name:<{widths[1]}}  {time:>{widths[2]}}  {label}")
PY
fi
echo "JSON results: ${results[*]:-none}"
exit $failed
