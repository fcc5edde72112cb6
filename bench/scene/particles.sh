#!/usr/bin/env bash
# Medians (processor time) from one run of particle_bench: a particle frame
# (update and depth sort) of 100 000 and of 1 000 000 live particles, in
# nanoseconds per particle, with the growth from the smaller to the larger
# (limit 12 times); and one solver frame of a 10-joint chain with two goals,
# in nanoseconds per joint.
# Usage: bench/scene/particles.sh [build-dir]
set -euo pipefail
build="${1:-build}"
json="$(mktemp)"
trap 'rm -f "$json"' EXIT
"$build/bench/scene/particle_bench" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_report_aggregates_only=true --benchmark_min_time=0.5 --benchmark_format=json >"$json"
python3 - "$json" <<'PY'
import json, sys
medians = {b["run_name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"]
           if b.get("aggregate_name") == "median"}
def ns(name):
    run = medians[name]
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[run["time_unit"]]
    return run["cpu_time"] * scale
for n in (100000, 1000000):
    print(f"{n:8d} particles: {ns(f'BM_ParticleFrame/{n}') / n:6.1f} ns/particle")
growth = ns("BM_ParticleFrame/1000000") / ns("BM_ParticleFrame/100000")
print(f"1 000 000 particles / 100 000 particles: {growth:.2f} (limit 12)")
print(f"solver frame, 10 joints, 2 goals: {ns('BM_IKSolverFrame') / 1000:.1f} us, {ns('BM_IKSolverFrame') / 10:.0f} ns/joint")
sys.exit(0 if growth <= 12 else 1)
PY
