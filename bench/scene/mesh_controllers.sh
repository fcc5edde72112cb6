#!/usr/bin/env bash
# Medians (processor time) from one run of scene_mesh_controller_bench, per
# vertex, on grids of 10 000 and 100 000 vertices: the morph between two
# targets against the reference (a 4 x 4 matrix over the same vertices and
# the face planes), required at most 3 times it; vector slime and lazy
# points behind 16-key envelopes, with the share of their frame that the
# node's getters at the delayed times take (no limit: the variables are
# evaluated once per vertex by design).
# Usage: bench/scene/mesh_controllers.sh [build-dir]
set -euo pipefail
build="${1:-build}"
json="$(mktemp)"
trap 'rm -f "$json"' EXIT
# Repetitions interleaved at random, so that a busy machine weighs on every
# benchmark alike.
"$build/bench/scene/scene_mesh_controller_bench" --benchmark_repetitions=9 \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.1 --benchmark_format=json >"$json"
python3 - "$json" <<'PY'
import json, sys
medians = {b["run_name"]: b["cpu_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]
           if b.get("aggregate_name") == "median"}
ok = True
for n in (10000, 100000):
    side = round(n ** 0.5)
    per = 1000.0 / (side * side)  # microseconds per frame to nanoseconds per vertex
    morph, reference = medians[f"BM_Morph/{n}"] * per, medians[f"BM_Matrix/{n}"] * per
    ratio = morph / reference
    print(f"{side * side} vertices: morph {morph:6.1f} ns/vertex, reference {reference:6.1f}, "
          f"ratio {ratio:.2f} (limit 3)")
    ok &= ratio <= 3
    for lag in ("VectorSlime", "LazyPoints"):
        frame, getters = medians[f"BM_Lag/{lag}/{n}"] * per, medians[f"BM_Getters/{lag}/{n}"] * per
        print(f"  {lag:11s} {frame:7.1f} ns/vertex, of which variables {getters:7.1f} "
              f"({100 * getters / frame:.0f}%)")
sys.exit(0 if ok else 1)
PY
