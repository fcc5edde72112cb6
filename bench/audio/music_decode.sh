#!/usr/bin/env bash
# Decoding a four-minute MP3 and Ogg Vorbis file, ours against mpg123 and
# oggdec, each less process start-up (the same command on a 0.1 s file);
# then how long starting the music takes next to decoding all of it, and what
# the page check of the Ogg file costs next to decoding it.
# Usage: bench/audio/music_decode.sh [build-dir]
set -euo pipefail
build="${1:-build}"
tool="$build/bench/audio/music_decode"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Full-band content keeps the encoders at their working bitrate.
for piece in music:240 short:0.1; do
  name="${piece%%:*}"
  sox -n -r 44100 -c 2 -b 16 "$work/$name.wav" synth "${piece#*:}" pinknoise synth "${piece#*:}" sine mix 110-1760 \
    tremolo 3 40 vol 0.5
  lame --quiet "$work/$name.wav" "$work/$name.mp3"
  oggenc -Q "$work/$name.wav" -o "$work/$name.ogg"
done

commands=()
for kind in mp3 ogg; do
  for name in music short; do
    if [ "$kind" = mp3 ]; then reference="mpg123 -q -w /dev/null"; else reference="oggdec -Q -o /dev/null"; fi
    commands+=("$tool $work/$name.$kind" "$reference $work/$name.$kind")
  done
done
hyperfine -N --warmup 2 --runs 15 --export-json "$work/times.json" "${commands[@]}" >/dev/null

python3 - "$work/times.json" <<'PY'
import json, sys
r = [x["median"] for x in json.load(open(sys.argv[1]))["results"]]
for i, (kind, ref) in enumerate((("mp3", "mpg123"), ("ogg", "oggdec"))):
    ours = r[4 * i] - r[4 * i + 2]
    tool = r[4 * i + 1] - r[4 * i + 3]
    print(f"{kind}: ours {ours*1000:.1f} ms, {ref} {tool*1000:.1f} ms, ratio {ours/tool:.2f}")
PY
SDL_AUDIODRIVER=dummy "$tool" start "$work/music.mp3"
SDL_AUDIODRIVER=dummy "$tool" start "$work/music.ogg"
"$tool" check "$work/music.ogg"
