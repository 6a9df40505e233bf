#!/usr/bin/env bash
# Runs every benchmark binary of a build folder, writing JSON next to it.
set -euo pipefail
build=${1:-build/release}
shopt -s nullglob
found=0
for bin in "$build"/bench/bench_*; do
  [ -x "$bin" ] || continue
  found=1
  name=$(basename "$bin")
  echo "== $name"
  "$bin" --benchmark_out="$build/$name.json" --benchmark_out_format=json
done
[ $found -eq 1 ] || echo "no benchmarks built yet"
