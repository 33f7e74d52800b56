#!/bin/sh
# The whole program, start to stop message, on scripted sessions:
#   startup  - start-up to the first question (input ends there, so the run ends with the
#              error report of a failed console read; its exit status 1 is expected);
#   table    - one metric isobar of 500 lines (1 MPa, 2.5 K to 1500 K in steps of 2.99 K),
#              then the answer that ends the program.
# Usage: bench/session.sh [path to the helium binary]   (default: build-bench/helium)
# Uses hyperfine when installed, otherwise times 100 runs of each with /usr/bin/time.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
binary=$(cd "$(dirname "${1:-$here/build-bench/helium}")" && pwd)/$(basename "${1:-helium}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$here/data/HELIUM.COF" "$work/HELIUM.COF"
: >"$work/startup.in"
printf '1\n1\n1\n1,2.5,1500,2.99\n1,300,400,-1\n1\n' >"$work/table.in"
cd "$work"

# The table session must print its 500 lines and end with status 0.
"$binary" <table.in >table.out
lines=$(grep -c '^ *1\.000' table.out || true)
echo "table session: $lines property lines, $(wc -c <table.out) bytes"

if command -v hyperfine >/dev/null 2>&1; then
  # Run through the shell for the redirection; hyperfine subtracts the shell's own start.
  hyperfine --warmup 20 --min-runs 200 -i \
    --command-name startup "'$binary' <startup.in >/dev/null" \
    --command-name table "'$binary' <table.in >/dev/null"
else
  for session in startup table; do
    /usr/bin/time -f "$session: %e s for 100 runs" sh -c \
      "for i in \$(seq 100); do \"$binary\" <$session.in >/dev/null || true; done"
  done
fi
