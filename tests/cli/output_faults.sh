#!/usr/bin/env bash
# helium-props on outputs that refuse writes: a full device, a closed standard output and a pipe
# closed by its reader while SIGPIPE is ignored. Each run must stop within seconds with status 2
# and one line on standard error.
#   output_faults.sh HELIUM_PROPS COEFFICIENT_FILE
set -u
props=$1
cof=$2
failures=0

check() {  # name status stderr-file
  local lines
  lines=$(wc -l <"$3")
  if [ "$2" -ne 2 ] || [ "$lines" -ne 1 ]; then
    echo "FAIL $1: status $2, $lines lines on standard error:"
    cat "$3"
    failures=$((failures + 1))
  else
    echo "ok   $1: $(cat "$3")"
  fi
}

errors=$(mktemp)
trap 'rm -f "$errors"' EXIT

# The batch on one thread and on several, whose workers have blocks in flight at the refusal.
for threads in 1 4; do
  if [ -w /dev/full ]; then
    yes '0.1 300' | timeout 20 "$props" --batch --threads=$threads --cof "$cof" >/dev/full 2>"$errors"
    check "endless batch on $threads thread(s) to /dev/full" "${PIPESTATUS[1]}" "$errors"
  fi

  yes '0.1 300' | timeout 20 "$props" --batch --threads=$threads --cof "$cof" >&- 2>"$errors"
  check "endless batch on $threads thread(s) to a closed standard output" "${PIPESTATUS[1]}" "$errors"

  # The reader takes one line and leaves; with SIGPIPE ignored the writes fail with EPIPE.
  yes '0.1 300' |
    (trap '' PIPE; exec timeout 20 "$props" --batch --threads=$threads --cof "$cof" 2>"$errors") |
    head -1 >/dev/null
  check "endless batch on $threads thread(s) to a pipe closed by its reader" "${PIPESTATUS[1]}" "$errors"
done

if [ -w /dev/full ]; then
  timeout 20 "$props" -p 0.1 -T 300 --cof "$cof" >/dev/full 2>"$errors"
  check "one state to /dev/full" $? "$errors"
fi

exit $((failures > 0))
