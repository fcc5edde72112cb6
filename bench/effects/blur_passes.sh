#!/usr/bin/env bash
# The five blurs with a 512 x 512 destination in a 1024 x 768 window on
# Mesa's llvmpipe, each against a plain loop of as many destination-sized
# quads with the same texture set-up and program and the same copies, in one
# run: the medians and their ratio (goal: at most 1.25). Under a virtual X
# screen when no display is set. `--arb` measures the program blur and the
# glow on the ARB fragment-program path instead of GLSL.
# Usage: bench/effects/blur_passes.sh [--arb] [build-dir]
source "$(dirname "$0")/../gl_bench.sh" "$@"
gl_bench "$work/out.json" "$build/bench/effects/blur_passes"

python3 - "$work/out.json" <<'PY'
import json, sys
medians = {}
for run, b in json.load(open(sys.argv[1])).items():
    name, kind = run.split("/")
    medians.setdefault(name, {})[kind] = b["real_time"]
ok = True
for name, m in medians.items():
    ratio = m["effect"] / m["plain"]
    ok = ok and ratio <= 1.25
    print(f"{name:12s} effect {m['effect']:.3f} ms  plain {m['plain']:.3f} ms  ratio {ratio:.3f}")
sys.exit(0 if ok else 1)
PY
