#!/usr/bin/env bash
# Each shader, noise and dither effect at 1024 x 768 on Mesa's llvmpipe
# against a plain loop of the same program, textures and quad, in one run:
# the medians and their ratio. Under a virtual X screen when no display is
# set. `--arb` measures the ARB fragment-program path instead of GLSL.
# Usage: bench/effects/shader_effects.sh [--arb] [build-dir]
source "$(dirname "$0")/../gl_bench.sh" "$@"
gl_bench "$work/out.json" "$build/bench/effects/shader_effects"

python3 - "$work/out.json" <<'PY'
import json, sys
medians = {}
for run, b in json.load(open(sys.argv[1])).items():
    name, kind = run.split("/")
    medians.setdefault(name, {})[kind] = b["real_time"]
for name, m in medians.items():
    if "effect" in m and "plain" in m:
        print(f"{name:14s} effect {m['effect']:.3f} ms  plain {m['plain']:.3f} ms  ratio {m['effect'] / m['plain']:.3f}")
PY
