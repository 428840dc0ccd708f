#!/usr/bin/env bash
# Runs every test of a GoogleTest binary in a process of its own, as CTest does for the
# discovered tests: the runner starts and stops SDL and its GL library once per process.
# With a share given, runs only every COUNT-th test starting at INDEX, so that several
# runners can split one binary between them; with a filter, only the tests it selects.
#   run_each_test.sh BINARY [INDEX COUNT [GTEST_FILTER]]
set -u
bin=$1
index=${2:-0}
count=${3:-1}
filter=${4:-*}
failed=0
passed=0
log=$(mktemp "${TMPDIR:-/tmp}/qv-each.XXXXXX")
n=0
while IFS= read -r name; do
  n=$((n + 1))
  [ $(((n - 1) % count)) = "$index" ] || continue
  if "$bin" --gtest_filter="$name" >"$log" 2>&1; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $name"
    tail -n 30 "$log"
  fi
done < <("$bin" --gtest_filter="$filter" --gtest_list_tests | awk '/^[^ ]/ {suite=$1} /^  / {print suite $1}')
rm -f "$log"
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
