#!/usr/bin/env bash
# Frame times at 1024 x 768 on Mesa's llvmpipe: 1 000 models of one small
# mesh in GL buffers under one light, drawn by a scene effect, against a bare
# loop of the same glDrawElements calls under the same matrices and GL state,
# in the same run (the ratio is the scene path's overhead; the goal is at
# most 1.5). The goal holds with freed memory kept by the process for both
# loops; the same run with the allocator as it is (where the driver's
# per-frame memory may be handed back and faulted in again every frame) is
# printed beside it. Then the frame time of the example demo's 3-D part.
# Under a virtual X screen when no display is set.
# Usage: bench/scene/scene_frames.sh [build-dir]
set -euo pipefail
build="${1:-build}"
section="54,66" # the example's 3-D part, in seconds of the show
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/../gl_bench.sh"
gl_bench "$work/warm.json" "$build/bench/scene/scene_frames"
gl_bench "$work/cold.json" "$build/bench/scene/scene_frames" --cold
gl_bench "$work/example.json" "$build/bench/app/demo_frames" "$build/examples/demo.ppz" --section="$section"

python3 - "$work" <<'PY'
import json, sys
def medians(name):
    runs = json.load(open(f"{sys.argv[1]}/{name}.json"))["benchmarks"]
    return {b["run_name"].split("/")[0]: b for b in runs if b.get("aggregate_name") == "median"}
ok = True
for name, what in (("warm", "freed memory kept"), ("cold", "allocator as it is")):
    runs = medians(name)
    scene, bare = runs["SceneEffect"], runs["BareLoop"]
    ratio = scene["real_time"] / bare["real_time"]
    print(f"{what}: scene effect {scene['real_time']:.2f} ms a frame ({int(scene['models'])} models, "
          f"{int(scene['triangles'])} triangles, {scene['faults']:.0f} page faults), bare loop "
          f"{bare['real_time']:.2f} ms ({bare['faults']:.0f} page faults), ratio {ratio:.2f}"
          + (" (limit 1.5)" if name == "warm" else ""))
    ok = ok and (name != "warm" or ratio <= 1.5)
part = medians("example")["SectionFrames"]
print(f"example's 3-D part ({part['from']:.0f} to {part['to']:.0f} s): {part['real_time']:.2f} ms a frame "
      f"({part['models']:.1f} models, {part['triangles']:.0f} triangles on average)")
sys.exit(0 if ok else 1)
PY
