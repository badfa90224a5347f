#!/usr/bin/env bash
# One version everywhere: the project's (CMakeLists.txt) is the newest entry of the Debian
# changelog and of the AppStream entry, and the built manual pages carry it. (The About box's
# is checked where the box is opened, in tests/boxes; the package takes it from CMake.)
# Usage: check.sh VERSION DEB_REVISION SOURCE_DIR BUILD_DIR
set -euo pipefail
version=$1 revision=$2 src=$3 build=$4
status=0
fail() { echo "FAIL: $*"; status=1; }

top=$(head -n 1 "$src/packaging/changelog")
[[ $top == "wopple ($version-$revision) "* ]] ||
  fail "packaging/changelog: the newest entry is \"$top\", not wopple ($version-$revision)"
release=$(grep -m 1 -o '<release version="[^"]*"' "$src/install/wopple.metainfo.xml.in" | cut -d'"' -f2)
[ "$release" = "$version" ] ||
  fail "install/wopple.metainfo.xml.in: the newest release is \"$release\", not $version"
for page in wopple.6 wopple-cli.6; do
  th=$(gzip -dc "$build/install/$page.gz" | head -n 1)
  [[ $th == *"\"Wopple? $version\""* ]] || fail "$page: its title line is $th"
done
[ "$status" -eq 0 ] && echo "version $version-$revision in the changelog, the AppStream entry and the manual pages"
exit "$status"
