# Sourced by the end-to-end benchmark scripts. measure CMD...: runs CMD `runs` times and prints
# "wall_seconds peak_kib cpu_seconds" of the fastest run. An exit status up to
# `measure_max_status` (default 0) still counts as a run; `work` names the scratch folder;
# `measure_before`, when set, is a command run untimed before each run (emptying a folder, say).
# bench/timed.c times the command alone, to the microsecond, with its own peak memory and cpu
# time: a shell clock around /usr/bin/time also counted the start of time itself (about 8 ms).
measure_timer="$work/timed"
if [ ! -x "$measure_timer" ] || [ "$(dirname "${BASH_SOURCE[0]}")/timed.c" -nt "$measure_timer" ]; then
  cc -O2 -o "$measure_timer" "$(dirname "${BASH_SOURCE[0]}")/timed.c"
fi

measure() {
  local best_s="" best_kib=0 best_cpu=0 log="$work/time.log"
  for _ in $(seq "$runs"); do
    local s kib cpu status
    if [ -n "${measure_before:-}" ]; then eval "$measure_before"; fi
    read -r s kib cpu status < <("$measure_timer" --stderr "$log" "$@")
    if [ "$status" -gt "${measure_max_status:-0}" ]; then tail -n 30 "$log" >&2; return 1; fi
    if [ -z "$best_s" ] || awk -v a="$s" -v b="$best_s" 'BEGIN { exit !(a < b) }'; then
      best_s=$s best_kib=$kib best_cpu=$cpu
    fi
  done
  echo "$best_s $best_kib $best_cpu"
}
