#!/usr/bin/env bash
# Many small files through korvalen-cli: files per second into a fresh folder and over the
# outputs of the previous run, at -j 1 and -j 2, next to `cp -r` of the same folder, the standard
# formats at -j 1, and the system calls per file of a whole -j 1 run (strace -f -c, when strace
# is installed).
# Usage: bench/small-files/run.sh [WORK_FOLDER]   (default /tmp/korvalen-small-bench)
# Environment: KORVALEN_BENCH_FILES (default 2000), KORVALEN_BENCH_RUNS (runs per measurement,
#              fastest kept, default 5), KORVALEN_CLI (a binary to measure instead of a fresh
#              release build), KORVALEN_CLI_BEFORE (a second binary, measured alternately with
#              the first, for a ratio taken under the same load).
# On a machine shared with other work the wall times move; cpu_s and the call counts do not.
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-/tmp/korvalen-small-bench}
files=${KORVALEN_BENCH_FILES:-2000}
runs=${KORVALEN_BENCH_RUNS:-5}
cli=$("$repo/bench/release-cli.sh")
before=${KORVALEN_CLI_BEFORE:-}

mkdir -p "$work"
stamp="$work/.generated-$files-$(cat "$repo"/bench/{small-files,standard}/generate.py | sha1sum | cut -c1-12)"
if [ ! -e "$stamp" ]; then
  echo "== generating $files small files in $work/in"
  rm -rf "$work/in"
  python3 "$repo/bench/small-files/generate.py" "$work/in" --files "$files"
  touch "$stamp"
fi

# Status 1 is a reported failure: classic reports the shapes it cannot follow and goes on.
measure_max_status=1
source "$repo/bench/measure.sh"

echo "$(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg); fastest of $runs runs"
printf '  %-28s %8s %8s %9s\n' what wall_s cpu_s files/s
row() {
  awk -v w="$1" -v s="$2" -v c="$3" -v n="$files" 'BEGIN {
    t = (s > 0 ? s : 0.005); printf "  %-28s %8.2f %8.2f %9.0f\n", w, s, c, n / t }'
}

read -r s _ cpu < <(measure_before='rm -rf "$work/copy"' measure cp -r "$work/in" "$work/copy")
row "cp -r" "$s" "$cpu"

binaries=("$cli")
[ -n "$before" ] && binaries+=("$before")
for jobs in 1 2; do
  for bin in "${binaries[@]}"; do
    name=$([ "$bin" = "$cli" ] && echo new || echo before)
    read -r s _ cpu < <(measure_before='rm -rf "$work/out" && mkdir "$work/out"' \
      measure "$bin" --pause 0 -q -j "$jobs" -o "$work/out" "$work/in")
    row "$name -j $jobs fresh" "$s" "$cpu"
    read -r s _ cpu < <(measure "$bin" --pause 0 -q -j "$jobs" -o "$work/out" "$work/in")
    row "$name -j $jobs over existing" "$s" "$cpu"
  done
done
for format in elements xpath; do
  read -r s _ cpu < <(measure_before='rm -rf "$work/out" && mkdir "$work/out"' \
    measure "$cli" --pause 0 -q -j 1 -f "$format" -o "$work/out" "$work/in")
  row "new -j 1 fresh, $format" "$s" "$cpu"
done
echo "(the output folder is emptied, and the copy removed, before each run, untimed)"

if command -v strace >/dev/null; then
  echo
  echo "system calls per file, whole -j 1 run (strace -f -c):"
  for bin in "${binaries[@]}"; do
    name=$([ "$bin" = "$cli" ] && echo new || echo before)
    rm -rf "$work/out" && mkdir "$work/out"
    for target in fresh existing; do
      strace -f -c -o "$work/strace-$target.txt" "$bin" --pause 0 -q -j 1 -o "$work/out" \
        "$work/in" 2>/dev/null || true
      awk -v n="$files" -v w="$name $target" '$NF == "total" { printf "  %-20s %6.2f\n", w, $4 / n }' \
        "$work/strace-$target.txt"
    done
  done
  echo "(the tables of the last binary: $work/strace-fresh.txt, $work/strace-existing.txt)"
fi
rm -rf "$work/out" "$work/copy"
