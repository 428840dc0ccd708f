#!/usr/bin/env bash
# Runs every test of a GoogleTest binary in a process of its own, as CTest does for the
# discovered tests: the runner starts and stops SDL and its GL library once per process.
#   run_each_test.sh BINARY
set -u
bin=$1
failed=0
passed=0
while IFS= read -r name; do
  if "$bin" --gtest_filter="$name" >"${TMPDIR:-/tmp}/qv-each.$$.log" 2>&1; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $name"
    tail -n 30 "${TMPDIR:-/tmp}/qv-each.$$.log"
  fi
done < <("$bin" --gtest_list_tests | awk '/^[^ ]/ {suite=$1} /^  / {print suite $1}')
rm -f "${TMPDIR:-/tmp}/qv-each.$$.log"
echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
