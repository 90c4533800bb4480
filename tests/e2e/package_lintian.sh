#!/usr/bin/env bash
# Makes the Debian package of the build with CPack into a scratch folder and runs lintian on it:
# any error or warning fails (notes are shown). Skipped, saying so, without dpkg-shlibdeps or
# lintian. Usage: package_lintian.sh BUILD_DIR
set -euo pipefail
build=$1
for tool in dpkg-shlibdeps lintian; do
    command -v "$tool" >/dev/null || { echo "$tool not installed: package not checked"; exit 0; }
done
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out" >/dev/null
deb=$(ls "$out"/quilb_*.deb)
contents=$(dpkg-deb -c "$deb")
grep -q ' \./usr/bin/quilb$' <<<"$contents" || { echo "the package holds no program"; exit 1; }
findings=$(lintian --fail-on none "$deb" 2>/dev/null)
[ -z "$findings" ] || echo "$findings"
! grep -q '^[EW]:' <<<"$findings"
