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
    [ -n "${sandbox:-}" ] && kill "$sandbox" 2>/dev/null && wait "$sandbox" 2>/dev/null
    rm -rf "$work"
  }
  trap cleanup EXIT
  keys() { head -c 15 /dev/urandom | od -An -tx1 | tr -d ' \n' | tr 'a-f' 'A-F'; }
  TROVADEX_DEV_ID="$(keys)" TROVADEX_APP_ID="$(keys)" TROVADEX_CERT_ID="$(keys)"
  TROVADEX_AUTH_TOKEN="$(head -c 654 /dev/urandom | base64 -w 0)"
  export TROVADEX_DEV_ID TROVADEX_APP_ID TROVADEX_CERT_ID TROVADEX_AUTH_TOKEN
  "$build/bin/trovadex-sandbox" --ca-file "$work/ca.pem" --port-file "$work/port" </dev/null &
  sandbox=$!
  for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.1; done
  [ -s "$work/port" ] || { echo "The sandbox did not start." >&2; exit 1; }
  sandboxAddress="https://127.0.0.1:$(cat "$work/port")"
  export TROVADEX_API_ENDPOINT="$sandboxAddress/ws/api.dll"
  export TROVADEX_OAUTH_ENDPOINT="$sandboxAddress/identity/v1/oauth2/token"
  export TROVADEX_BROWSE_ENDPOINT="$sandboxAddress/buy/browse/v1/item_summary/search"
  export TROVADEX_CA_FILE="$work/ca.pem"
fi
"$build/bin/trovadex" "$@"
