#!/usr/bin/env bash
# Frame times of the texture-grid effects at 1024 x 768 on Mesa's llvmpipe,
# each against a plain immediate-mode loop of the same quads in the same run
# (the ratio is the effect's overhead; the goal is at most 1.3), each with
# the fresh pages a frame takes. Under a virtual X screen when no display is
# set.
# Usage: bench/effects/grid_frames.sh [build-dir]
source "$(dirname "$0")/../gl_bench.sh" "$@"
gl_bench "$work/out.json" "$build/bench/effects/grid_frames"

python3 - "$work/out.json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))
for name in ("Distort", "Deformer", "Diffusion16", "Diffusion64"):
    effect, plain = runs[name + "/effect"], runs[name + "/plain"]
    print(f"{name}: {effect['real_time']:.2f} ms a frame ({effect['faults']:.0f} page faults), plain loop of "
          f"{int(plain['quads'])} quads {plain['real_time']:.2f} ms ({plain['faults']:.0f} page faults), "
          f"ratio {effect['real_time'] / plain['real_time']:.2f}")
PY
