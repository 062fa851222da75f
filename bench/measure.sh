# Sourced by the end-to-end benchmark scripts. measure CMD...: runs CMD `runs` times and prints
# "wall_seconds peak_kib cpu_seconds" of the fastest run. An exit status up to
# `measure_max_status` (default 0) still counts as a run; `work` names the scratch folder.
# The wall time is bash's microsecond clock around the run: /usr/bin/time prints hundredths, too
# coarse for runs of a tenth of a second. Peak memory and cpu time still come from it.
measure() {
  local best_s="" best_kib=0 best_cpu=0 log="$work/time.log"
  for _ in $(seq "$runs"); do
    local status=0 start stop
    start=$EPOCHREALTIME
    /usr/bin/time -v "$@" >/dev/null 2>"$log" || status=$?
    stop=$EPOCHREALTIME
    if [ "$status" -gt "${measure_max_status:-0}" ]; then tail -n 30 "$log" >&2; return 1; fi
    local kib s cpu
    kib=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$log")
    cpu=$(awk -F': ' '/User time|System time/ { t += $2 } END { print t }' "$log")
    # EPOCHREALTIME is seconds.microseconds, with the locale's decimal point.
    s=$(awk -v a="${start/,/.}" -v b="${stop/,/.}" 'BEGIN { printf "%.6f", b - a }')
    if [ -z "$best_s" ] || awk -v a="$s" -v b="$best_s" 'BEGIN { exit !(a < b) }'; then
      best_s=$s best_kib=$kib best_cpu=$cpu
    fi
  done
  echo "$best_s $best_kib $best_cpu"
}
