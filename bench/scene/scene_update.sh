#!/usr/bin/env bash
# Medians (processor time) of the scene walk and of the flat loop doing the
# same work, from one run of scene_update_bench, and the two ratios with
# their limits: per node the walk at most 1.5 times the loop; 100 000 nodes
# at most 12 times 10 000.
# Usage: bench/scene/scene_update.sh [build-dir]
set -euo pipefail
build="${1:-build}"
json="$(mktemp)"
trap 'rm -f "$json"' EXIT
# Repetitions interleaved at random, so that a busy machine weighs on the walk
# and on the loop alike.
"$build/bench/scene/scene_update_bench" --benchmark_repetitions=9 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_min_time=0.2 --benchmark_format=json >"$json"
python3 - "$json" <<'PY'
import json, sys
medians = {b["run_name"]: b["cpu_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]
           if b.get("aggregate_name") == "median"}
ok = True
for n in (1000, 10000, 100000):
    walk, flat = medians[f"BM_UpdateAll/{n}"], medians[f"BM_FlatLoop/{n}"]
    ratio = walk / flat
    print(f"{n:7d} nodes: walk {walk * 1000 / n:7.1f} ns/node, flat loop {flat * 1000 / n:7.1f} ns/node, "
          f"ratio {ratio:.2f} (limit 1.5)")
    ok &= ratio <= 1.5
growth = medians["BM_UpdateAll/100000"] / medians["BM_UpdateAll/10000"]
print(f"walk, 100 000 nodes / 10 000 nodes: {growth:.2f} (limit 12)")
ok &= growth <= 12
sys.exit(0 if ok else 1)
PY
