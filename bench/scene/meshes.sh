#!/usr/bin/env bash
# Medians of mesh loading from one run of scene_bench: LightWave loading plus
# conversion against assimp's import of the same bytes (required: at most
# assimp's time, on a real object and on a written sphere of 200 000 quads),
# with the fresh pages each load takes; the own format's load rate; and
# building the edges of 200 000 faces against 50 000 (required: at most 5
# times).
# Usage: bench/scene/meshes.sh [build-dir]
set -euo pipefail
build="${1:-build}"
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
"$build/bench/scene/scene_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.5 --benchmark_format=json >"$out"
python3 - "$out" <<'PY'
import json, sys
runs = {b["run_name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"}
ms = {name: run["real_time"] for name, run in runs.items()}
for name, t in ms.items():
    faults = f", {runs[name]['faults']:.0f} page faults" if "faults" in runs[name] else ""
    print(f"{name:24s} {t:8.2f} ms{faults}")
ok = True
for arg, what in (("0", "UglyVertexColors.lwo"), ("1", "sphere of 200 000 quads")):
    ratio = ms[f"BM_LoadLightWave/{arg}"] / ms[f"BM_AssimpLightWave/{arg}"]
    print(f"{what}: load and conversion / assimp's import = {ratio:.2f} (limit 1)")
    ok = ok and ratio <= 1
rate = runs["BM_LoadOwnFormat"]["bytes_per_second"] / 1e6
print(f".msh load rate: {rate:.0f} MB/s")
edges = ms["BM_BuildEdges/200000"] / ms["BM_BuildEdges/50000"]
print(f"buildEdges 200 000 faces / 50 000 faces = {edges:.2f} (limit 5)")
ok = ok and edges <= 5
sys.exit(0 if ok else 1)
PY
