#!/usr/bin/env bash
# Installs what Trovadex needs, builds it with its tests and runs every test, headless.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
build="$("$here/scripts/build.sh" Debug | tail -n 1)"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j "$(nproc)" --timeout 300
