#!/usr/bin/env bash
# Installs Trovadex the two ways a user does, into throw-away folders, and checks each from outside the
# source tree: `cmake --install` into a prefix, and the Debian package unpacked. In each: the commands run,
# a headless start reaches the welcome against the installed sandbox and a second start hands over to it, the
# menu entry, the icons, the software centre's data and the manual pages are there and valid. The package is
# built under a strict umask and its folders must still be 0755; lintian must find no error and no warning.
# Prints the package's file list and lintian's words.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
id=example.halvern.Trovadex
build="$("$here/scripts/build.sh" Package | tail -n 1)"
scratch="$(mktemp -d)"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() { echo "package test: $*" >&2; exit 1; }
# shellcheck source=scripts/sandbox-env.sh
source "$here/scripts/sandbox-env.sh"

# The width of a PNG file, from its header.
pngWidth() { od -An -tu1 -j16 -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }'; }

# check PREFIX API: a tree with bin/ and share/ as installed.
check() {
  local prefix="$1" api="$2" work
  work="$(mktemp -d -p "$scratch")"
  (cd / && "$prefix/bin/trovadex" --version) | grep -qE '^Trovadex [0-9]+\.[0-9]+' || fail "$prefix: no version"
  desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "$prefix: the desktop entry is not valid"
  appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >"$work/appstream" ||
    { cat "$work/appstream" >&2; fail "$prefix: the AppStream data is not valid"; }
  for size in 16 32 48 64 128 256; do
    local icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
    [ -f "$icon" ] && [ "$(pngWidth "$icon")" = "$size" ] || fail "$icon: missing or not $size pixels wide"
  done
  for page in trovadex trovadex-sandbox; do
    local manual="$prefix/share/man/man1/$page.1.gz" warnings
    [ -f "$manual" ] || fail "$manual: missing"
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$manual" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "$manual: $warnings"
  done

  # A start as from the menu, from the root folder, against the installed sandbox (started from there too),
  # with a made-up account.
  export HOME="$work" TROVADEX_CONFIG="$work/none.conf" TROVADEX_API="$api" XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  local started=0
  startSandbox "$prefix/bin/trovadex-sandbox" "$work" /dev/null && started=1
  pids+=("$sandboxPid")
  [ "$started" = 1 ] || fail "$prefix: the sandbox did not start"
  (cd / && QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES="trovadex.status.debug=true" \
     exec "$prefix/bin/trovadex" 2>"$work/log") &
  pids+=($!)
  for _ in $(seq 300); do grep -q "Welcome to Trovadex!" "$work/log" && break; sleep 0.1; done
  grep -q "Welcome to Trovadex!" "$work/log" || { cat "$work/log" >&2; fail "$prefix: the start did not reach the welcome"; }
  # The same user's second start brings the first to the front and ends.
  local second
  second="$(cd / && QT_QPA_PLATFORM=offscreen timeout 20 "$prefix/bin/trovadex" 2>&1)" ||
    fail "$prefix: a second start failed: $second"
  grep -q "already running" <<<"$second" || fail "$prefix: a second start did not hand over to the first: $second"
  echo "$prefix: runs from anywhere, reaches the welcome through the $api API; entry, icons and metadata valid"
}

stage() { echo; echo "--- $*"; }

stage "cmake --install into a prefix"
cmake --install "$build" --prefix "$scratch/prefix" >/dev/null
check "$scratch/prefix" trading

stage "the Debian package"
(cd "$build" && umask 077 && cpack -G DEB >/dev/null)
package="$(ls "$build"/trovadex_*.deb)"
dpkg-deb -c "$package" | awk '{ print $1, $6 }'
dpkg-deb -c "$package" | awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { print; bad = 1 } END { exit bad }' ||
  fail "folders of the package that are not 0755 (above)"
dpkg-deb -x "$package" "$scratch/unpacked"
check "$scratch/unpacked/usr" browse
dpkg-deb -f "$package" Package Version Depends

stage "lintian"
lintian --fail-on error,warning --tag-display-limit 0 "$package" || fail "lintian found errors or warnings in $package"
echo "lintian: no error, no warning"
