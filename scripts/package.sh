#!/usr/bin/env bash
# Builds the Debian package from the release build (the same install rules as `cmake --install`),
# checks it as Debian's tools do (lintian: no errors or warnings; the desktop entry and the
# AppStream metadata validate), then installs it and runs the installed app headless: with
# dpkg into the system when run as root (as CI does), else unpacked into a folder of its own.
# Prints the package's path.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -n "${RULER_DEPS_CHECKED:-}" ] || bash scripts/deps.sh
cmake --preset release >/dev/null
cmake --build --preset release --target ruler package_files
rm -rf build/release/package
(cd build/release && cpack -G DEB >/dev/null)
deb=$(ls build/release/package/ruler_*.deb)

lintian --fail-on error,warning "$deb"
desktop-file-validate packaging/ruler.desktop
appstreamcli validate --no-net build/release/packaging/*.metainfo.xml >/dev/null

check=$(mktemp -d)
trap 'rm -rf "$check"' EXIT
if [ "$(id -u)" = 0 ]; then
  dpkg -i "$deb" >/dev/null
  app=/usr/bin/ruler
else
  dpkg-deb -x "$deb" "$check/root"
  app="$check/root/usr/bin/ruler"
fi
printf '{"frames": 1}\n' >"$check/one.jsonl"
(cd "$check" && "$app" --headless --lang de --data-dir data --script one.jsonl --dump out.json)
grep -q '"isLocaled": true' "$check/out.json" || { echo "package: the installed app did not load its texts" >&2; exit 1; }
# The desktop entry's action: the on-screen ruler.
(cd "$check" && "$app" --overlay --headless --data-dir data --script one.jsonl --dump overlay.json)
grep -q '"overlay": {' "$check/overlay.json" || { echo "package: the installed app has no on-screen ruler" >&2; exit 1; }
man -l "$( [ "$app" = /usr/bin/ruler ] && echo /usr/share/man/man1/ruler.1.gz || echo "$check/root/usr/share/man/man1/ruler.1.gz")" \
  >/dev/null 2>&1 || { echo "package: the manual page does not read" >&2; exit 1; }
echo "package: $deb (lintian clean; installed and run headless)"
