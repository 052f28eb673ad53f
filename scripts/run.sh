#!/usr/bin/env bash
# Installs what Trovadex needs, builds it (Release) and starts it. When no eBay account is configured it
# starts the bundled local eBay sandbox with a demo account made up for this run, and points Trovadex at it.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
build="$("$here/scripts/build.sh" Release | tail -n 1)"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Trovadex is built in $build/bin, but there is no display to show its window on" >&2
  echo "(neither DISPLAY nor WAYLAND_DISPLAY is set). Run this from your desktop session, or under xvfb-run." >&2
  exit 2
fi

# Trovadex itself tells whether the settings it reads hold an account: the keys the chosen API needs.
answer=0
"$build/bin/trovadex" --account-configured || answer=$?
[ "$answer" -le 1 ] || exit "$answer"
if [ "$answer" = 1 ]; then
  echo "Starting the local eBay sandbox, with a demo account made up for this run."
  work="$(mktemp -d)"
  cleanup() {
    [ -n "${sandboxPid:-}" ] && kill "$sandboxPid" 2>/dev/null && wait "$sandboxPid" 2>/dev/null
    rm -rf "$work"
  }
  trap cleanup EXIT
  # shellcheck source=scripts/sandbox-env.sh
  source "$here/scripts/sandbox-env.sh"
  startSandbox "$build/bin/trovadex-sandbox" "$work" - || exit 1
fi
"$build/bin/trovadex" "$@"
