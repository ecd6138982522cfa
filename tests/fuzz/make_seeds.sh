#!/usr/bin/env bash
# Adds seeds made by sox and oggenc, whose files differ from the project's own writers'
# (WAVE_FORMAT_EXTENSIBLE, fact chunks, other encoders' Vorbis setup headers).
# Usage: make_seeds.sh OUTPUT_FOLDER (with wav/ and ogg/ in it)
set -euo pipefail
out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sox -n -r 8000 -c 1 -b 8 -e unsigned-integer "$out/wav/sox-mono8.wav" synth 0.03 sine 440
sox -n -r 8000 -c 2 -b 16 -e signed-integer "$out/wav/sox-stereo16.wav" synth 0.03 sine 440
sox -n -t wavpcm -r 8000 -c 2 -b 24 -e signed-integer "$out/wav/sox-stereo24.wav" synth 0.03 sine 440
sox -n -r 8000 -c 4 -b 16 -e signed-integer "$out/wav/sox-extensible4.wav" synth 0.03 sine 440
sox -n -r 8000 -c 1 -e u-law "$out/wav/sox-ulaw.wav" synth 0.03 sine 440
sox -n -r 22050 -c 2 -b 16 -e signed-integer "$work/stereo.wav" synth 0.2 sine 440 sine 660
sox -n -r 11025 -c 1 -b 16 -e signed-integer "$work/mono.wav" synth 0.3 square 300
oggenc -Q -q 0 -o "$out/ogg/oggenc-stereo.ogg" "$work/stereo.wav"
oggenc -Q -q 5 -o "$out/ogg/oggenc-mono.ogg" "$work/mono.wav"
