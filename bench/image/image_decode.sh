#!/usr/bin/env bash
# Decoding a 2048 x 2048 PNG and JPEG into RGB, ours against pngtopnm and
# djpeg, each less process start-up (the same command on a 16 x 16 picture).
# "first" is one decode in a fresh process; "more" is each further decode in
# the same process ((11 decodes - 1 decode) / 10), where the 12 MB of the
# image no longer come from freshly faulted pages. "fresh block" is what
# allocating that image alone costs in a new process (less start-up).
# Usage: bench/image/image_decode.sh [build-dir]
set -euo pipefail
build="${1:-build}"
tool="$build/bench/image/image_decode"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for piece in big:2048 small:16; do
  name="${piece%%:*}"
  ppmpat -camo -randomseed=7 "${piece#*:}" "${piece#*:}" > "$work/$name.ppm"
  pnmtopng "$work/$name.ppm" > "$work/$name.png"
  cjpeg -quality 90 "$work/$name.ppm" > "$work/$name.jpg"
done

commands=("$tool --allocate 2048 2048" "$tool --allocate 16 16")
for kind in png jpg; do
  if [ "$kind" = png ]; then reference="pngtopnm"; else reference="djpeg -pnm"; fi
  commands+=("$tool $work/big.$kind" "$tool $work/big.$kind 11" "$reference $work/big.$kind"
             "$tool $work/small.$kind" "$reference $work/small.$kind")
done
hyperfine -N --warmup 2 --runs 20 --export-json "$work/times.json" "${commands[@]}" >/dev/null

python3 - "$work/times.json" <<'PY'
import json, sys
r = [x["median"] for x in json.load(open(sys.argv[1]))["results"]]
print(f"fresh block of a 2048 x 2048 RGB image: {(r[0] - r[1])*1000:.1f} ms")
r = r[2:]
for i, (kind, ref) in enumerate((("png", "pngtopnm"), ("jpeg", "djpeg"))):
    one, eleven, tool, ours_start, tool_start = r[5 * i:5 * i + 5]
    first = one - ours_start
    more = (eleven - one) / 10
    tool -= tool_start
    print(f"{kind}: {ref} {tool*1000:.1f} ms; ours first {first*1000:.1f} ms (ratio {first/tool:.2f}), "
          f"more {more*1000:.1f} ms (ratio {more/tool:.2f})")
PY
