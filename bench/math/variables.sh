#!/usr/bin/env bash
# Medians of variable evaluation and noise from one run of math_bench, and the
# ratio of the 1024-key to the 16-key envelope (required: at most 2).
# Usage: bench/math/variables.sh [build-dir]
set -euo pipefail
build="${1:-build}"
json="$(mktemp)"
trap 'rm -f "$json"' EXIT
"$build/bench/math/math_bench" --benchmark_repetitions=9 --benchmark_report_aggregates_only=true \
  --benchmark_min_time=0.2 --benchmark_format=json >"$json"
python3 - "$json" <<'PY'
import json, sys
medians = {b["run_name"]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"]
           if b.get("aggregate_name") == "median"}
for name, ns in medians.items():
    print(f"{name:28s} {ns:8.1f} ns")
ratio = medians["BM_FloatEnvelope/1024"] / medians["BM_FloatEnvelope/16"]
print(f"envelope 1024 keys / 16 keys: {ratio:.2f} (limit 2)")
sys.exit(0 if ratio <= 2 else 1)
PY
