#!/usr/bin/env bash
# How korvalen-cli scales with -j: the small files of bench/e2e and the large workloads of
# bench/standard as one batch, at -j 1, -j 2 and one job per core, with the outputs of every -j
# compared byte for byte with those of -j 1.
# Usage: bench/jobs/run.sh [WORK_FOLDER]   (default /tmp/korvalen-jobs-bench)
# Environment: KORVALEN_BENCH_FILES (small files, default 2000), KORVALEN_BENCH_MIB (each large
#              workload, default 64), KORVALEN_BENCH_RUNS (runs per measurement, fastest kept,
#              default 5), KORVALEN_CLI (a binary to measure instead of a fresh release build).
# On a machine shared with other work the wall times move; cpu_s shows the work itself.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-/tmp/korvalen-jobs-bench}
files=${KORVALEN_BENCH_FILES:-2000}
mib=${KORVALEN_BENCH_MIB:-64}
runs=${KORVALEN_BENCH_RUNS:-5}
cli=$("$repo/bench/release-cli.sh")
cores=$(nproc)

mkdir -p "$work"
stamp="$work/.generated-$files-$mib-$(cat "$repo"/bench/{e2e,standard}/generate.py | sha1sum | cut -c1-12)"
if [ ! -e "$stamp" ]; then
  echo "== generating $files small files and three $mib MiB workloads in $work"
  rm -rf "$work/small" "$work/e2e" "$work/large" && mkdir -p "$work/e2e" "$work/large"
  # The e2e generator writes its large workloads too; 1 MiB keeps them out of the way.
  python3 "$repo/bench/e2e/generate.py" "$work/e2e" --mib 1 --files "$files"
  mv "$work/e2e/small" "$work/small" && rm -rf "$work/e2e"
  python3 "$repo/bench/standard/generate.py" "$work/large" --mib "$mib"
  rm -f "$work"/large/big-*.json
  touch "$stamp"
fi

# Status 1 is a reported failure: classic reports the shapes it cannot follow and goes on.
measure_max_status=1
source "$repo/bench/measure.sh"

jobs_list=(1 2)
[ "$cores" -gt 2 ] && jobs_list+=("$cores")
echo "$cores cores; fastest of $runs runs"
for batch in small large; do
  if [ "$batch" = small ]; then
    inputs=("$work/small")
    count=$(find "$work/small" -name '*.json' | wc -l)
    bytes=$(cat "$work"/small/*.json | wc -c)
  else
    inputs=("$work"/large/*.json)
    count=${#inputs[@]}
    bytes=$(cat "${inputs[@]}" | wc -c)
  fi
  printf '\n%s: %d files, %.1f MB\n' "$batch" "$count" "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')"
  printf '  %-6s %8s %8s %9s %9s %9s %9s %10s\n' jobs wall_s cpu_s files/s MB/s peak_MB speedup \
    same_bytes
  base=""
  for jobs in "${jobs_list[@]}"; do
    out="$work/out-$batch-$jobs"
    rm -rf "$out" && mkdir -p "$out"
    read -r s kib cpu < <(measure "$cli" --pause 0 -q -j "$jobs" -o "$out" "${inputs[@]}")
    [ -z "$base" ] && base=$s
    same=yes
    [ "$jobs" = 1 ] || diff -rq "$work/out-$batch-1" "$out" >/dev/null || same=NO
    awk -v j="$jobs" -v s="$s" -v c="$cpu" -v n="$count" -v b="$bytes" -v k="$kib" \
      -v base="$base" -v same="$same" 'BEGIN {
      t = (s > 0 ? s : 0.005)
      printf "  %-6s %8.2f %8.2f %9.0f %9.1f %9.1f %8.2fx %10s\n", j, s, c, n / t, b / 1e6 / t,
        k * 1024 / 1e6, base / t, same }'
  done
  for jobs in "${jobs_list[@]}"; do [ "$jobs" = 1 ] || rm -rf "$work/out-$batch-$jobs"; done
  rm -rf "$work/out-$batch-1"
done
echo
echo "speedup: wall time of -j 1 over wall time of -j N; same_bytes: every output equals -j 1's."
