#!/usr/bin/env bash
# End-to-end speed and peak memory of the three formats on realistic workloads, beside `cat`
# of the input and `cat` into a file of an output of the xpath format's size (the copy every
# conversion must at least do). Then the limits: a large records input's peak memory, and a document
# nested a million levels deep without TABs.
# Usage: bench/standard/run.sh [WORK_FOLDER]   (default /tmp/korvalen-standard-bench)
# Environment: KORVALEN_BENCH_MIB (each workload, default 64), KORVALEN_BENCH_BIG_MIB (the
# records input of the memory check, default 1024; 0 skips it), KORVALEN_BENCH_RUNS (runs per
# measurement, fastest kept, default 3), KORVALEN_CLI (a binary to measure instead).
set -euo pipefail
repo=$(cd "$(dirname "$0")/../.." && pwd)
work=${1:-/tmp/korvalen-standard-bench}
mib=${KORVALEN_BENCH_MIB:-64}
big_mib=${KORVALEN_BENCH_BIG_MIB:-1024}
runs=${KORVALEN_BENCH_RUNS:-3}
cli=$("$repo/bench/release-cli.sh")
generator="$repo/bench/standard/generate.py"
generator_id=$(sha1sum "$generator" | cut -c1-12)

mkdir -p "$work"
if [ ! -e "$work/.generated-$mib-$generator_id" ]; then
  echo "== generating $mib MiB workloads in $work"
  python3 "$generator" "$work" --mib "$mib"
  touch "$work/.generated-$mib-$generator_id"
fi

# Status 1 is a reported failure: classic reports the shapes it cannot follow and goes on.
measure_max_status=1
source "$repo/bench/measure.sh"

row() {  # name bytes seconds kib cpu_seconds
  awk -v n="$1" -v b="$2" -v s="$3" -v k="$4" -v c="$5" 'BEGIN {
    t = (s > 0 ? s : 0.005); u = (c > 0 ? c : 0.005)
    printf "  %-26s %8.3f %9.1f %8.2f %9.1f %9.1f\n", n, s, b / 1e6 / t, c, b / 1e6 / u,
      k * 1024 / 1e6 }'
}

for name in flat records nested; do
  input="$work/$name.json"
  bytes=$(stat -c %s "$input")
  echo
  printf '%s.json, %.1f MB\n' "$name" "$(awk -v b="$bytes" 'BEGIN { print b / 1e6 }')"
  printf '  %-26s %8s %9s %8s %9s %9s\n' "" wall_s "MB/s" cpu_s "MB/s cpu" peak_MB
  read -r s kib cpu < <(measure cat "$input")
  row "cat input" "$bytes" "$s" "$kib" "$cpu"
  # Each format twice: into a folder without the output, and replacing the output of the run
  # before, which costs the file system more (the old file's pages are freed, the new one's
  # blocks allocated at the rename).
  for format in classic elements xpath; do
    out="$work/out-$format"
    rm -rf "$out" && mkdir -p "$out"
    read -r s kib cpu < <(measure_before="rm -f '$out/$name.xml'" \
      measure "$cli" --pause 0 -q -f "$format" -o "$out" "$input")
    out_bytes=$(stat -c %s "$out/$name.xml")
    row "$format (out $(awk -v o="$out_bytes" -v b="$bytes" 'BEGIN { printf "%.2fx", o / b }'))" \
      "$bytes" "$s" "$kib" "$cpu"
    read -r s kib cpu < <(measure "$cli" --pause 0 -q -f "$format" -o "$out" "$input")
    row "  replacing its output" "$bytes" "$s" "$kib" "$cpu"
  done
  # The copy a conversion cannot avoid: read the input, write an output of the xpath size.
  copy="$work/copy.xml"
  read -r s kib cpu < <(measure_before="rm -f '$copy'" \
    measure sh -c "cat '$work/out-xpath/$name.xml' >'$copy'")
  row "cat xpath output > file" "$bytes" "$s" "$kib" "$cpu"
  read -r s kib cpu < <(measure_before="rm -f '$copy'" measure sh -c "cat '$input' >/dev/null; \
    cat '$work/out-xpath/$name.xml' >'$copy'")
  row "cat input, output > file" "$bytes" "$s" "$kib" "$cpu"
  read -r s kib cpu < <(measure sh -c "cat '$input' >/dev/null; \
    cat '$work/out-xpath/$name.xml' >'$copy'")
  row "  replacing its output" "$bytes" "$s" "$kib" "$cpu"
  rm -f "$copy"
done

echo
if [ "$big_mib" -gt 0 ]; then
  if [ ! -e "$work/.generated-big-$big_mib-$generator_id" ]; then
    echo "== generating a $big_mib MiB records input"
    python3 "$generator" "$work" --records-mib "$big_mib"
    touch "$work/.generated-big-$big_mib-$generator_id"
  fi
  bytes=$(stat -c %s "$work/big-records.json")
  echo "big-records.json, $bytes bytes (peak must stay under 100 MB)"
  for format in elements xpath; do
    out="$work/out-big" && rm -rf "$out" && mkdir -p "$out"
    read -r s kib cpu < <(runs=1 measure "$cli" --pause 0 -q -f "$format" -o "$out" \
      "$work/big-records.json")
    row "$format" "$bytes" "$s" "$kib" "$cpu"
  done
  rm -rf "$work/out-big"
fi

python3 "$generator" "$work" --depth 1000000
echo "deep.json: 1,000,000 levels, --no-tabs"
for format in elements xpath; do
  out="$work/out-deep" && rm -rf "$out" && mkdir -p "$out"
  read -r s kib cpu < <(runs=1 measure "$cli" --pause 0 -q --no-tabs -f "$format" -o "$out" \
    "$work/deep.json")
  row "$format" "$(stat -c %s "$work/deep.json")" "$s" "$kib" "$cpu"
done
echo
echo "MB/s: input bytes over wall time; MB/s cpu: over user + system time (steadier on a busy"
echo "machine); peak_MB: peak resident memory."
