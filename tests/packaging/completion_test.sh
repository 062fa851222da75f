#!/usr/bin/env bash
# The bash completion of korvalen-cli against a real korvalen-cli: option names, option values,
# and *.json files with folders for the paths.
# Usage: completion_test.sh COMPLETION-FILE FOLDER-OF-KORVALEN-CLI
set -uo pipefail
source /usr/share/bash-completion/bash_completion
source "$1"
PATH="$(cd "$2" && pwd):$PATH"
export PATH
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" && mkdir -p data out && touch a.json b.txt data/c.json

passed=0
failed=0
# expect "WORDS" "EXPECTED": completes the last word of WORDS; EXPECTED is the sorted replies.
expect() {
  local line=$1 want=$2
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line
  COMP_POINT=${#line}
  COMPREPLY=()
  _korvalen_cli korvalen-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//')
  if [[ $got == "$want" ]]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAIL: '$line' completed to '$got', expected '$want'"
  fi
}

expect "korvalen-cli --ou" "--output-dir"
expect "korvalen-cli --no" "--no-tabs"
expect "korvalen-cli -o " "data out"
expect "korvalen-cli --output-dir " "data out"
expect "korvalen-cli --output-dir=" "data out"
expect "korvalen-cli -r " ""
expect "korvalen-cli " "a.json data out"
expect "korvalen-cli -q data/" "data/c.json"
# Every option of --help completes from "-".
all=$(korvalen-cli --help | grep -oE '^ +-[^ ]+( --[a-z-]+)?' | grep -oE -- '--?[a-zA-Z][a-z-]*' |
  sort | tr '\n' ' ' | sed 's/ $//')
expect "korvalen-cli -" "$all"
[[ -n $all ]] || { failed=$((failed + 1)); echo "FAIL: no options in --help"; }

# Values given as choices in the help, or listed beside the completion, complete as choices.
mkdir stub
printf '%s\n' '#!/bin/sh' 'cat <<END' '  -f, --format FORMAT   output format' \
  '      --eol=lf|crlf     line ends' 'END' >stub/korvalen-cli
chmod +x stub/korvalen-cli
PATH="$work/stub:$PATH"
expect "korvalen-cli -f " "classic elements xpath"
expect "korvalen-cli --eol " "crlf lf"
expect "korvalen-cli --eol=c" "crlf"

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
