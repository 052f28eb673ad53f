#!/usr/bin/env bash
# Installs what Trovadex needs, builds it and runs every test, headless:
#   0. the formatting of every source file (clang-format, .clang-format);
#   1. the whole suite (Debug);
#   2. the whole suite under AddressSanitizer + UndefinedBehaviorSanitizer, leaks included;
#   3. the threaded and window tests under ThreadSanitizer;
#   4. each libFuzzer target over its seeds and a fixed, seeded run of inputs (scripts/fuzz.sh);
#   5. installed into a prefix and as a Debian package, each started from outside the source tree
#      (scripts/package-test.sh).
# --quick runs the first stage only.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
export QT_QPA_PLATFORM=offscreen
jobs="$(nproc)"

stage() { echo; echo "=== $*"; }

stage "formatting"
(cd "$here" && git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror)
echo "every source file is formatted"

stage "tests"
build="$("$here/scripts/build.sh" Debug | tail -n 1)"
(cd "$build" && ctest --output-on-failure -j "$jobs" --timeout 300 -LE soak)
[ "${1:-}" = "--quick" ] && exit 0

stage "tests under AddressSanitizer and UndefinedBehaviorSanitizer"
build="$("$here/scripts/build.sh" Debug address | tail -n 1)"
(cd "$build" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --output-on-failure -j "$jobs" --timeout 600)

stage "threaded and window tests under ThreadSanitizer"
build="$("$here/scripts/build.sh" Debug thread | tail -n 1)"
(cd "$build" && TSAN_OPTIONS="suppressions=$here/tests/sanitizers/tsan.supp ignore_noninstrumented_modules=1" \
  ctest --output-on-failure -j "$jobs" --timeout 600 -L threads)

stage "fuzzing"
"$here/scripts/fuzz.sh"

stage "installing and packaging"
"$here/scripts/package-test.sh"
