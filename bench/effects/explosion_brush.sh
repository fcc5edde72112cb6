#!/usr/bin/env bash
# The bitmap explosion of a 256 x 256 picture and the spline brush 60 s into
# its stroke at 1024 x 768 on Mesa's llvmpipe, each against a plain loop of
# the same quads in the same run (the explosion's loop over one set of
# sprites and over two); and the knife explosion's prepare at 64 and 256
# knives. Under a virtual X screen when no display is set.
# Usage: bench/effects/explosion_brush.sh [build-dir]
source "$(dirname "$0")/../gl_bench.sh" "$@"
gl_bench "$work/out.json" "$build/bench/effects/explosion_brush_bench"

python3 - "$work/out.json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))
burst, one, two = runs["BitmapExplosion"], runs["SpriteLoop/1"], runs["SpriteLoop/2"]
print(f"bitmap explosion, {int(burst['sprites'])} sprites: {burst['real_time']:.1f} ms; "
      f"loop over one set {one['real_time']:.1f} ms (ratio {burst['real_time']/one['real_time']:.2f}), "
      f"over two sets {two['real_time']:.1f} ms (ratio {burst['real_time']/two['real_time']:.2f})")
brush, loop = runs["SplineBrush"], runs["BrushLoop"]
print(f"spline brush, {int(brush['stamps'])} stamps: {brush['real_time']:.2f} ms; "
      f"loop {loop['real_time']:.2f} ms (ratio {brush['real_time']/loop['real_time']:.2f})")
for knives in (64, 256):
    k = runs[f"KnifePrepare/{knives}"]
    print(f"knife prepare, {knives} knives: {k['real_time']:.1f} ms, {int(k['shards'])} shards")
PY
