#!/usr/bin/env bash
# Medians (processor time) of each deformer's frame on sphere grids of 10 000
# and 100 000 vertices from one run of scene_deformer_bench, per vertex: the
# frame with its rebuild, and its vertex loop alone (the frame less the
# restore and rebuild measured alone); and the ratio of the frame to the
# reference frame (a 4 x 4 matrix over the same vertices, the same rebuild).
# Required: at most 3 for every deformer; turbulence counts per octave (its
# loop divided by its four octaves, plus the rebuild).
# Usage: bench/scene/deformers.sh [build-dir]
set -euo pipefail
build="${1:-build}"
json="$(mktemp)"
trap 'rm -f "$json"' EXIT
# Repetitions interleaved at random, so that a busy machine weighs on every
# deformer and on the reference alike.
"$build/bench/scene/scene_deformer_bench" --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_min_time=0.1 --benchmark_format=json >"$json"
python3 - "$json" <<'PY'
import json, sys
medians = {b["run_name"]: b["cpu_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]
           if b.get("aggregate_name") == "median"}
octaves = {"Turbulence": 4}
ok = True
for n in (10000, 100000):
    side = round(n ** 0.5)
    per = 1000.0 / (side * side)  # microseconds per frame to nanoseconds per vertex
    reference, rebuild = medians[f"BM_Matrix/{n}"] * per, medians[f"BM_Rebuild/{n}"] * per
    print(f"{side * side} vertices: reference {reference:6.1f} ns/vertex (loop {reference - rebuild:5.1f}), "
          f"restore and rebuild {rebuild:6.1f}")
    for name in sorted(k.split("/")[1] for k in medians if k.startswith("BM_Deformer/") and k.endswith(f"/{n}")):
        frame = medians[f"BM_Deformer/{name}/{n}"] * per
        loop = frame - rebuild
        judged = loop / octaves.get(name, 1) + rebuild
        ratio = judged / reference
        note = f" (per octave, {octaves[name]} octaves)" if name in octaves else ""
        print(f"  {name:10s} {frame:6.1f} ns/vertex, loop {loop:6.1f}; ratio {ratio:.2f}{note} (limit 3)")
        ok &= ratio <= 3
sys.exit(0 if ok else 1)
PY
