# Sourced by the scripts of the benchmarks that draw with GL, with the
# script's arguments:
#   source gl_bench.sh [--arb] [BUILD-DIR]
# sets `build` (default "build") and `work`, a directory removed at exit.
# `--arb` measures the ARB fragment-program path instead of GLSL.
set -euo pipefail
if [ "${1:-}" = "--arb" ]; then
  export MESA_EXTENSION_OVERRIDE=-GL_ARB_fragment_shader
  shift
fi
build="${1:-build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

#   gl_bench OUT PROGRAM [ARGS...]
# runs the program with five repetitions, under a virtual X screen when no
# display is set (-noreset: the server must not reset whenever the last
# window of a start closes), and writes into the JSON file OUT the medians
# by run name, without the suffixes the options add ("/min_time:1.000",
# "/iterations:5", "/real_time"); failed runs are left out.
gl_bench() {
  local out="$1"
  shift
  local run=("$@" --benchmark_format=json --benchmark_out="$out.all" --benchmark_repetitions=5
             --benchmark_report_aggregates_only=true)
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "${run[@]}" >/dev/null
  else
    "${run[@]}" >/dev/null
  fi
  python3 - "$out.all" "$out" <<'PY'
import json, re, sys
suffix = re.compile(r"/(?:(?:min_time|min_warmup_time|iterations|repeats|threads):[^/]*|real_time|manual_time)")
medians = {suffix.sub("", b["run_name"]): b for b in json.load(open(sys.argv[1]))["benchmarks"]
           if b.get("aggregate_name") == "median" and not b.get("error_occurred")}
json.dump(medians, open(sys.argv[2], "w"))
PY
}
