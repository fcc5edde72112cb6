#!/usr/bin/env bash
# Frames of the generative effects at 1024 x 768 on Mesa's llvmpipe against
# plain immediate-mode loops issuing the same quads, lines and matrix calls
# (goal: at most 1.3 times the plain loop), and the time `prepare` takes for
# a 60-second burst at 1000 pieces a second. Under a virtual X screen when no
# display is set.
# Usage: bench/effects/generative.sh [build-dir]
source "$(dirname "$0")/../gl_bench.sh" "$@"
gl_bench "$work/out.json" "$build/bench/effects/generative_bench"

python3 - "$work/out.json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))
ok = True
for effect, plain, what in (("SquaresFrame", "PlainSquares", "10,000 live squares"),
                            ("BlocksFrame", "PlainBlocks", "64 x 64 blocks with outlines")):
    e, p = runs[effect]["real_time"], runs[plain]["real_time"]
    ok &= e / p <= 1.3
    print(f"{what}: frame {e:.2f} ms, plain loop {p:.2f} ms, ratio {e / p:.2f} (goal 1.3)")
for name in ("PrepareQuadsBurst", "PrepareRaysBurst"):
    print(f"{name} (60,000 pieces): {runs[name]['real_time']:.1f} ms")
sys.exit(0 if ok else 1)
PY
