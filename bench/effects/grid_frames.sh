#!/usr/bin/env bash
# Frame times of the texture-grid effects at 1024 x 768 on Mesa's llvmpipe,
# each against a plain immediate-mode loop of the same quads in the same run
# (the ratio is the effect's overhead; the goal is at most 1.3). Under a
# virtual X screen when no display is set.
# Usage: bench/effects/grid_frames.sh [build-dir]
set -euo pipefail
build="${1:-build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/../gl_bench.sh"
gl_bench "$work/out.json" "$build/bench/effects/grid_frames"

python3 - "$work/out.json" <<'PY'
import json, sys
runs = {b["run_name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"}
for name in ("Distort", "Deformer", "Diffusion16", "Diffusion64"):
    effect = next(v for k, v in runs.items() if k.startswith(name + "/effect"))
    plain = next(v for k, v in runs.items() if k.startswith(name + "/plain"))
    print(f"{name}: {effect['real_time']:.2f} ms a frame, plain loop of {int(plain['quads'])} quads "
          f"{plain['real_time']:.2f} ms, ratio {effect['real_time'] / plain['real_time']:.2f}")
PY
