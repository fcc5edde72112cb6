#!/usr/bin/env bash
# Frame times at 1024 x 768 on Mesa's llvmpipe: 1 000 models of one small
# mesh in GL buffers under one light, drawn by a scene effect, against a bare
# loop of the same glDrawElements calls under the same matrices and GL state,
# in the same run (the ratio is the scene path's overhead; the goal is at
# most 1.2), each with the fresh pages a frame takes. Then the frame time of
# the example demo's 3-D part. Under a virtual X screen when no display is
# set.
# Usage: bench/scene/scene_frames.sh [build-dir]
source "$(dirname "$0")/../gl_bench.sh" "$@"
section="54,66" # the example's 3-D part, in seconds of the show

gl_bench "$work/frames.json" "$build/bench/scene/scene_frames"
gl_bench "$work/example.json" "$build/bench/app/demo_frames" "$build/examples/demo.ppz" --section="$section"

python3 - "$work" <<'PY'
import json, sys
def medians(name):
    return json.load(open(f"{sys.argv[1]}/{name}.json"))
runs = medians("frames")
scene, bare = runs["SceneEffect"], runs["BareLoop"]
ratio = scene["real_time"] / bare["real_time"]
print(f"scene effect {scene['real_time']:.2f} ms a frame ({int(scene['models'])} models, "
      f"{int(scene['triangles'])} triangles, {scene['faults']:.0f} page faults), bare loop "
      f"{bare['real_time']:.2f} ms ({bare['faults']:.0f} page faults), ratio {ratio:.2f} (limit 1.2)")
part = medians("example")["SectionFrames"]
print(f"example's 3-D part ({part['from']:.0f} to {part['to']:.0f} s): {part['real_time']:.2f} ms a frame "
      f"({part['models']:.1f} models, {part['triangles']:.0f} triangles on average)")
sys.exit(0 if ratio <= 1.2 else 1)
PY
