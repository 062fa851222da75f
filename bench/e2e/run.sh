#!/usr/bin/env bash
# End-to-end speed of korvalen-cli (one file at a time) on generated workloads, next to `cat` of
# the same bytes; bench/jobs/run.sh measures -j.
# Usage: bench/e2e/run.sh [WORK_FOLDER]   (default /tmp/korvalen-bench)
# Environment: KORVALEN_BENCH_MIB (size of each large workload, default 64),
#              KORVALEN_BENCH_FILES (number of small files, default 2000),
#              KORVALEN_BENCH_RUNS (runs per measurement, best kept, default 3),
#              KORVALEN_CLI (a binary to measure instead of a fresh release build).
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-/tmp/korvalen-bench}
mib=${KORVALEN_BENCH_MIB:-64}
files=${KORVALEN_BENCH_FILES:-2000}
runs=${KORVALEN_BENCH_RUNS:-3}
cli=$("$repo/bench/release-cli.sh")

generator_id=$(sha1sum "$repo/bench/e2e/generate.py" | cut -c1-12)
stamp="$work/.generated-$mib-$files-$generator_id"
if [ ! -e "$stamp" ]; then
  echo "== generating workloads in $work ($mib MiB each, $files small files)"
  rm -rf "$work" && mkdir -p "$work"
  python3 "$repo/bench/e2e/generate.py" "$work" --mib "$mib" --files "$files"
  touch "$stamp"
fi

source "$repo/bench/measure.sh"

printf '\n%-10s %9s %8s %8s %9s %9s %9s %8s %8s\n' workload input_MB wall_s cpu_s MB/s \
  files/s peak_MB peak/in vs_cat
for name in flat records nested small; do
  out="$work/out-$name"
  rm -rf "$out" && mkdir -p "$out"
  if [ "$name" = small ]; then
    inputs=("$work/small")
    count=$(find "$work/small" -name '*.json' | wc -l)
    bytes=$(cat "$work"/small/*.json | wc -c)
    read -r cat_s _ < <(measure sh -c "cat '$work'/small/*.json")
  else
    inputs=("$work/$name.json")
    count=1
    bytes=$(stat -c %s "$work/$name.json")
    read -r cat_s _ < <(measure cat "$work/$name.json")
  fi
  read -r s kib cpu < <(measure "$cli" --pause 0 -q -j 1 -o "$out" "${inputs[@]}")
  awk -v n="$name" -v b="$bytes" -v s="$s" -v k="$kib" -v c="$count" -v cs="$cat_s" \
    -v cpu="$cpu" 'BEGIN {
    mb = b / 1e6; t = (s > 0 ? s : 0.005); ct = (cs > 0 ? cs : 0.005)
    printf "%-10s %9.1f %8.2f %8.2f %9.1f %9.0f %9.1f %8.2f %7.0fx\n",
      n, mb, s, cpu, mb / t, c / t, k * 1024 / 1e6, k * 1024 / b, t / ct }'
done
echo
echo "MB/s and files/s from wall time; cpu_s: user + system time; peak/in: peak resident"
echo "memory over input bytes; vs_cat: wall time over the wall time of cat on the same bytes."
