#!/usr/bin/env bash
# One input past 2 GiB through the release korvalen-cli: wall time, CPU time and peak memory,
# for a UTF-8 input (decoded to 16-bit text) and a Windows-1252 one (read as bytes).
# Usage: bench/large/run.sh [WORK_FOLDER]   (default /tmp/korvalen-large)
# Environment: KORVALEN_LARGE_MIB (input size, default 3072), KORVALEN_CLI (a binary to measure),
#              KORVALEN_LARGE_TIMEOUT (seconds before a run counts as hung, default 900).
#
# Seen on 2026-12-13, 2-core VM under a load of about 18 (so wall time is mostly waiting; CPU time
# is the figure to compare), inputs of 3,204 MB (UTF-8) and 3,209 MB (Windows-1252):
#   this build  utf-8         cpu 75.3 s  peak 6,262 MB  output 4,335 MB, all 11,015,925 records
#   this build  windows-1252  cpu 48.3 s  peak 3,139 MB  output 4,449 MB, all 11,304,300 records
#   367c754     windows-1252  cpu  5.7 s  peak 3,138 MB  output 81 bytes (the first record only),
#                             exit status 0 and "Done.": the 32-bit positions lost the rest
#   367c754     utf-8         cpu  7.6 s  peak 3,208 MB  output under 1 MB, exit status 0
# A UTF-8 input is decoded in place in a buffer of its size plus its length in 16-bit units.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-/tmp/korvalen-large}
mib=${KORVALEN_LARGE_MIB:-3072}
limit=${KORVALEN_LARGE_TIMEOUT:-900}
cli=$("$repo/bench/release-cli.sh")
mkdir -p "$work"

printf '%-14s %9s %8s %8s %9s %10s %s\n' input input_MB wall_s cpu_s peak_MB output_MB status
for encoding in utf-8 windows-1252; do
  input="$work/large-$encoding-$mib.json"
  if [ ! -e "$input" ]; then
    python3 "$repo/bench/large/generate.py" "$input" --mib "$mib" --encoding "$encoding"
  fi
  out="$work/out-$encoding"
  rm -rf "$out" && mkdir -p "$out"
  status=0
  /usr/bin/time -v timeout "$limit" "$cli" -q --pause 0 --no-tabs -o "$out" "$input" \
    >/dev/null 2>"$work/time.log" || status=$?
  if [ "$status" = 124 ]; then status="hung (killed after ${limit}s)"; fi
  wall=$(sed -n 's/.*Elapsed (wall clock) time (h:mm:ss or m:ss): //p' "$work/time.log" |
    awk -F: '{ t = 0; for (i = 1; i <= NF; i++) t = t * 60 + $i; print t }')
  cpu=$(awk -F': ' '/User time|System time/ { t += $2 } END { print t }' "$work/time.log")
  kib=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.log")
  out_bytes=$(find "$out" -name '*.xml' -printf '%s\n' | awk '{ t += $1 } END { print t + 0 }')
  awk -v n="$encoding" -v b="$(stat -c %s "$input")" -v s="$wall" -v c="$cpu" -v k="$kib" \
    -v o="$out_bytes" -v st="$status" 'BEGIN {
    printf "%-14s %9.0f %8.1f %8.1f %9.0f %10.0f %s\n", n, b / 1e6, s, c, k * 1024 / 1e6, o / 1e6, st }'
  grep -v '^\s' "$work/time.log" | head -5 >&2 || true
  rm -rf "$out"
done
