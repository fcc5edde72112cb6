#!/usr/bin/env bash
# Frames per second of the example demo's busiest second at 1024 x 768 on
# Mesa's llvmpipe, against as many textured quads with nothing else (the
# ratio is the runtime's overhead), and the time from opening the
# window to the first frame of the show; then the frame time over the whole
# show, every frame at 60 a second once a run. Each frame figure with the
# fresh pages a frame takes. Under a virtual X screen when no display is set.
# Usage: bench/app/demo_frames.sh [build-dir]
source "$(dirname "$0")/../gl_bench.sh" "$@"
gl_bench "$work/out.json" "$build/bench/app/demo_frames" "$build/examples/demo.ppz"
gl_bench "$work/show.json" "$build/bench/app/demo_frames" "$build/examples/demo.ppz" --show

python3 - "$work/out.json" "$work/show.json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))
start = runs["StartToFirstFrame"]["real_time"]
demo = runs["BusiestSecondFrames"]
quads = runs["TexturedQuads"]
show = json.load(open(sys.argv[2]))["SectionFrames"]
print(f"start to first frame: {start:.0f} ms")
print(f"busiest second ({int(demo['second'])} s, {int(demo['quads'])} full-screen and {int(demo['small'])} small "
      f"quads and {int(demo['blur passes'])} blur passes a frame): {1000/demo['real_time']:.1f} frames/s "
      f"({demo['real_time']:.2f} ms, {demo['faults']:.1f} page faults a frame)")
print(f"same number of textured quads: {1000/quads['real_time']:.1f} frames/s ({quads['real_time']:.2f} ms)")
print(f"overhead ratio: {demo['real_time']/quads['real_time']:.2f}")
print(f"whole show ({show['from']:.0f} to {show['to']:.0f} s): {1000/show['real_time']:.1f} frames/s "
      f"({show['real_time']:.2f} ms, {show['faults']:.1f} page faults a frame)")
PY
