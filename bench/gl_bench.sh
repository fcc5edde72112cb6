# Sourced by the scripts of the benchmarks that draw with GL.
#   gl_bench OUT PROGRAM [ARGS...]
# runs the program with five repetitions reported as aggregates into the JSON
# file OUT, under a virtual X screen when no display is set (-noreset: the
# server must not reset whenever the last window of a start closes).
gl_bench() {
  local out="$1"
  shift
  local run=("$@" --benchmark_format=json --benchmark_out="$out" --benchmark_repetitions=5
             --benchmark_report_aggregates_only=true)
  if [ -z "${DISPLAY:-}" ]; then
    xvfb-run -a -s "-screen 0 1024x768x24 -noreset" "${run[@]}" >/dev/null
  else
    "${run[@]}" >/dev/null
  fi
}
