#!/usr/bin/env bash
# Fails when a core folder includes Qt or reaches upward in the dependency order
# (app -> filelist -> convert -> json; platform below all but json, json on the standard library).
set -euo pipefail
cd "$(dirname "$0")/../src"
status=0
allowed() {
  case "$1" in
    json) echo "json" ;;
    platform) echo "platform" ;;
    convert) echo "convert json platform" ;;
    filelist) echo "filelist convert json platform" ;;
    app) echo "app filelist convert json platform" ;;
  esac
}
for folder in json platform convert filelist app; do
  [ -d "$folder" ] || continue
  if grep -rnE '#include\s*<Q' "$folder"; then
    echo "error: $folder/ must not include Qt" >&2
    status=1
  fi
  ok=" $(allowed "$folder") "
  while IFS=: read -r file line target; do
    dep=${target%%/*}
    case "$ok" in
      *" $dep "*) ;;
      *) echo "error: $file:$line includes $target against the dependency order" >&2; status=1 ;;
    esac
  done < <(grep -rnoE '#include\s*"[a-z]+/[^"]+"' "$folder" | sed -E 's/#include\s*"//; s/"$//')
done
exit $status
