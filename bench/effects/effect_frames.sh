#!/usr/bin/env bash
# The tunnel at its defaults at 1024 x 768 on Mesa's llvmpipe (update and
# render) against drawing its client arrays alone, and the tentacle's solve
# at 256 joints and 10 iterations against the literal solve; medians of five
# runs and their ratios. Under a virtual X screen when no display is set.
# Usage: bench/effects/effect_frames.sh [build-dir]
source "$(dirname "$0")/../gl_bench.sh" "$@"
gl_bench "$work/out.json" "$build/bench/effects/effect_frames"

python3 - "$work/out.json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))
frames, arrays = runs["TunnelFrames"]["real_time"], runs["TunnelArrays"]["real_time"]
sound, literal = runs["TentacleSolve"]["real_time"], runs["TentacleLiteralSolve"]["real_time"]
print(f"tunnel frame at its defaults: {frames:.2f} ms; its arrays drawn alone: {arrays:.2f} ms; ratio {frames/arrays:.2f}")
print(f"tentacle solve, 256 joints x 10 iterations: {sound:.1f} us; literal: {literal:.1f} us; ratio {sound/literal:.3f}")
PY
