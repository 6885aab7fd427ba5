#!/usr/bin/env bash
# Builds the report page tests and the test of windows closed while a report works, and only
# what they link, with AddressSanitizer or ThreadSanitizer in a folder of their own
# (build-address, build-thread), and runs them.
# Usage: tools/sanitize.sh address|thread
# Reports whose stacks lie wholly in Qt or the libraries below it are suppressed, each
# explained in tools/sanitize/*.supp; any other report fails the test that made it.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-}
case "$kind" in
  address|thread) ;;
  *) echo "usage: $0 address|thread" >&2; exit 2 ;;
esac
here=$(pwd)
dir=${SANITIZE_BUILD_DIR:-build-$kind}
tests=(test_report_pages test_report_pages_ahead test_report_pages_threads test_report_pages_random
       test_report_closes)
export CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER:-ccache}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLINIC_SANITIZE="$kind" >/dev/null
cmake --build "$dir" -j"${JOBS:-6}" --target "${tests[@]}"

# QtTest's own limit for one test function (five minutes unless set) fails a sound sanitized
# run: its code runs several times slower, on a busy machine slower still. Four hours: a hang
# still ends.
export QTEST_FUNCTION_TIMEOUT=${QTEST_FUNCTION_TIMEOUT:-14400000}
# A report fails the test that made it (exit code 66), its stacks in the output.
export ASAN_OPTIONS="detect_leaks=1:exitcode=66:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$here/tools/sanitize/lsan.supp:print_suppressions=0"
export TSAN_OPTIONS="suppressions=$here/tools/sanitize/tsan.supp:exitcode=66:halt_on_error=0:second_deadlock_stack=1:print_suppressions=0:die_after_fork=0"
cd "$dir"
# One test at a time: sanitized code takes several times the memory. Under ThreadSanitizer the
# pages found ahead are compared at screen resolution only (their pictures at 300 dpi take
# over 12 GB there).
failed=()
for t in "${tests[@]}"; do
  args=()
  if [ "$kind" = thread ] && [ "$t" = test_report_pages_ahead ]; then
    args=(pagesAheadAsInTurn:"service information, screen" pagesAheadAsInTurn:"expenses, portrait"
          pagesAheadAsInTurn:"income statistics")
  fi
  # Random reports: the grouped one at the screen's resolution (all nine take most of an hour).
  if [ "$t" = test_report_pages_random ]; then
    args=(everyRowOnceAsInTurn:"colleagues, by colleague, 96 dpi")
  fi
  echo "== $t ${args[*]}"
  if ! QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 "./$t" "${args[@]}"; then
    failed+=("$t")
  fi
done
if ((${#failed[@]})); then
  echo "sanitize $kind: FAILED: ${failed[*]}"
  exit 1
fi
echo "sanitize $kind: every report page test passed"
