#!/bin/sh
# An installation moved after installing: installs the build tree to a temporary prefix, moves
# the prefix, and checks which programs still find the coefficient file without HELIUM_COF.
#   moved_prefix.sh <build dir> <source dir>
# The compiler, build type and sanitizer setting of the build tree are used for the example
# project too. Everything is made under one mktemp -d directory, removed on exit.
set -eu

build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
cache="$build/CMakeCache.txt"
cmake=${CMAKE:-cmake}
cached() { sed -n "s/^$1:[A-Z]*=//p" "$cache"; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT INT TERM
# A space in the moved prefix: the package's path must survive being a compile definition.
before="$tmp/a"
after="$tmp/moved prefix"

fail() {
  echo "moved_prefix: FAIL: $*" >&2
  exit 1
}

# Builds examples/ against the prefix $1 in the directory $2.
build_example() {
  flags=
  if [ "$(cached HELIUM_SANITIZE)" = ON ]; then flags="-fsanitize=address,undefined"; fi
  "$cmake" -S "$source/examples" -B "$2" -DCMAKE_PREFIX_PATH="$1" \
    -DCMAKE_CXX_COMPILER="$(cached CMAKE_CXX_COMPILER)" \
    -DCMAKE_BUILD_TYPE="$(cached CMAKE_BUILD_TYPE)" -DCMAKE_CXX_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$tmp/log" 2>&1 || { cat "$tmp/log" >&2; fail "configure"; }
  "$cmake" --build "$2" >"$tmp/log" 2>&1 || { cat "$tmp/log" >&2; fail "build"; }
}

# Runs a program from / with HELIUM_COF unset; its output goes to $tmp/out and $tmp/err.
run_from_root() {
  status=0
  (cd / && env -u HELIUM_COF "$@") >"$tmp/out" 2>"$tmp/err" || status=$?
  return 0
}

computes_state() {
  grep -q '^[0-9.e+-]* mol/L, .* m/s (gas)$' "$tmp/out" ||
    fail "$1: no state (status $status): $(cat "$tmp/out" "$tmp/err")"
}

"$cmake" --install "$build" --prefix "$before" >"$tmp/log" 2>&1 || { cat "$tmp/log" >&2; fail "install"; }
build_example "$before" "$tmp/built-before"
cp "$tmp/built-before/helium_example" "$before/bin/"
mv "$before" "$after"
build_example "$after" "$tmp/built-after"

# Built against the moved prefix: the package gives the moved file.
run_from_root "$tmp/built-after/helium_example"
computes_state "example built after the move"
expected=$(cat "$tmp/out")
echo "built after the move, HELIUM_COF unset: $expected"

# HELIUM_COF comes first and, when it does not load, is the error.
status=0
(cd / && HELIUM_COF=/nonexistent/HELIUM.COF "$tmp/built-after/helium_example") \
  >"$tmp/out" 2>"$tmp/err" || status=$?
[ "$status" = 2 ] && grep -q '^HELIUM_COF: .*/nonexistent/HELIUM.COF' "$tmp/err" ||
  fail "a HELIUM_COF that does not load: status $status: $(cat "$tmp/err")"

# Built against the prefix before the move, and living outside it: the package's path is the
# old one, so the program needs HELIUM_COF (unless an installation is at the configured place).
configured="$(cached CMAKE_INSTALL_PREFIX)/share/helium/HELIUM.COF"
run_from_root "$tmp/built-before/helium_example"
if [ -e "$configured" ]; then
  echo "built before the move: found $configured, the configured installation (not checked)"
else
  [ "$status" = 2 ] && grep -q "tried $before/share/helium/HELIUM.COF (CMake package)" "$tmp/err" ||
    fail "example built before the move: status $status: $(cat "$tmp/out" "$tmp/err")"
  echo "built before the move, HELIUM_COF unset: $(cat "$tmp/err")"
fi
status=0
(cd / && HELIUM_COF="$after/share/helium/HELIUM.COF" "$tmp/built-before/helium_example") \
  >"$tmp/out" 2>"$tmp/err" || status=$?
computes_state "example built before the move, with HELIUM_COF"
[ "$(cat "$tmp/out")" = "$expected" ] || fail "with HELIUM_COF: $(cat "$tmp/out")"
echo "built before the move, HELIUM_COF set: $(cat "$tmp/out")"

# Built before the move but living in the prefix's bin/: found beside the program.
run_from_root "$after/bin/helium_example"
computes_state "example in the moved prefix's bin/"
[ "$(cat "$tmp/out")" = "$expected" ] || fail "in bin/: $(cat "$tmp/out")"
echo "built before the move, in the moved bin/, HELIUM_COF unset: $(cat "$tmp/out")"

# helium-props is installed in bin/ too.
run_from_root "$after/bin/helium-props" -p 0.1 -T 300 --format csv
[ "$status" = 0 ] && [ "$(wc -l <"$tmp/out")" = 2 ] ||
  fail "helium-props in the moved prefix: status $status: $(cat "$tmp/out" "$tmp/err")"
echo "helium-props in the moved bin/, HELIUM_COF unset: computed"
echo "moved_prefix: OK"
