#!/usr/bin/env bash
# Configures and builds Trovadex in build/<type> (Release by default), with ccache when present.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
type="${1:-Release}"
dir="$here/build/$(echo "$type" | tr '[:upper:]' '[:lower:]')"
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" >/dev/null
cmake --build "$dir" -j "$(nproc)"
echo "$dir"
