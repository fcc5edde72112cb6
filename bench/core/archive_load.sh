#!/usr/bin/env bash
# Archive loading against its floor (gzread into one block), plain and gzip,
# each less process start-up (the same command on an empty archive).
# Usage: bench/core/archive_load.sh [build-dir]
set -euo pipefail
build="${1:-build}"
tool="$build/bench/core/archive_load"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$tool" make "$work" 64 300
gzip -6 -c "$work/demo.ppc" > "$work/demo.ppz"
gzip -6 -c "$work/empty.ppc" > "$work/empty.ppz"

hyperfine -N --warmup 3 --runs 15 --export-json "$work/times.json" \
  "$tool load $work/demo.ppc" "$tool floor $work/demo.ppc" \
  "$tool load $work/empty.ppc" "$tool floor $work/empty.ppc" \
  "$tool load $work/demo.ppz" "$tool floor $work/demo.ppz" \
  "$tool load $work/empty.ppz" "$tool floor $work/empty.ppz" >/dev/null

python3 - "$work/times.json" <<'PY'
import json, sys
r = [x["median"] for x in json.load(open(sys.argv[1]))["results"]]
for i, kind in ((0, "plain"), (4, "gzip")):
    load = r[i] - r[i + 2]
    floor = r[i + 1] - r[i + 3]
    print(f"{kind}: load {load*1000:.1f} ms, floor {floor*1000:.1f} ms, ratio {load/floor:.2f}")
PY
