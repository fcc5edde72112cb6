#!/usr/bin/env bash
# Frames per second of the example demo's busiest second at 1024 x 768 on
# Mesa's llvmpipe, against as many textured quads with nothing else (the
# ratio is the runtime's overhead), and the time from opening the
# window to the first frame of the show. Under a virtual X screen when no
# display is set.
# Usage: bench/app/demo_frames.sh [build-dir]
set -euo pipefail
build="${1:-build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/../gl_bench.sh"
gl_bench "$work/out.json" "$build/bench/app/demo_frames" "$build/examples/demo.ppz"

python3 - "$work/out.json" <<'PY'
import json, sys
runs = {b["run_name"]: b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("aggregate_name") == "median"}
start = runs["StartToFirstFrame/iterations:5"]["real_time"]
demo = runs["BusiestSecondFrames/min_time:3.000"]
quads = runs["TexturedQuads/min_time:3.000"]
print(f"start to first frame: {start:.0f} ms")
print(f"busiest second ({int(demo['second'])} s, {int(demo['quads'])} full-screen and {int(demo['small'])} small "
      f"quads and {int(demo['blur passes'])} blur passes a frame): {1000/demo['real_time']:.1f} frames/s "
      f"({demo['real_time']:.2f} ms)")
print(f"same number of textured quads: {1000/quads['real_time']:.1f} frames/s ({quads['real_time']:.2f} ms)")
print(f"overhead ratio: {demo['real_time']/quads['real_time']:.2f}")
PY
