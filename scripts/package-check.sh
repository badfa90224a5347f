#!/usr/bin/env bash
# Checks a Debian package of the game without installing it: lists its contents, looks for
# every file a player needs in its place, reads the control fields, runs lintian, validates
# the AppStream entry and the menu entry and renders the manual pages.
# Usage: package-check.sh WOPPLE.DEB [OUTDIR]   (OUTDIR keeps the listings; default a temp dir)
set -u
deb=$(realpath "$1")
out=${2:-$(mktemp -d)}
mkdir -p "$out"
out=$(realpath "$out")
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Lintian warnings we keep; any other warning, and every error, fails the check.
#   initial-upload-closes-no-bugs: the package is not uploaded to Debian, so there is no
#   request-for-packaging bug for its first changelog entry to close.
kept_warnings=(initial-upload-closes-no-bugs)

echo "== $deb"
dpkg-deb --info "$deb" >"$out/info.txt" || { echo "FAIL: not a Debian package"; exit 1; }
dpkg-deb --contents "$deb" >"$out/contents.txt"
cat "$out/info.txt" "$out/contents.txt"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = wopple ] || fail "the package is not called wopple"
[ "$(field Section)" = games ] || fail "the section is not games"
depends=$(field Depends)
for lib in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libsdl2-ttf-2.0-0 libfontconfig1 timgm6mb-soundfont; do
  grep -Eq "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends lacks $lib"
done
grep -Eq -- '-dev( |,|$)' <<<"$depends" && fail "Depends names a build package: $depends"

root=$out/unpacked
rm -rf "$root"
dpkg-deb --extract "$deb" "$root" || fail "the package does not unpack"
app=com.pipwhistle.wopple
for f in usr/games/wopple usr/games/wopple-cli usr/lib/wopple/wopple usr/lib/wopple/wopple-cli \
         usr/lib/wopple/WOPPLE.HLP usr/lib/wopple/SONG0.MID usr/lib/wopple/DICEROLL.WAV \
         usr/share/applications/$app.desktop usr/share/metainfo/$app.metainfo.xml \
         usr/share/icons/hicolor/64x64/apps/wopple.png usr/share/icons/hicolor/128x128/apps/wopple.png \
         usr/share/man/man6/wopple.6.gz usr/share/man/man6/wopple-cli.6.gz \
         usr/share/doc/wopple/copyright usr/share/doc/wopple/changelog.Debian.gz; do
  [ -e "$root/$f" ] || fail "$f is missing"
done
[ "$(readlink "$root/usr/games/wopple")" = ../lib/wopple/wopple ] || fail "usr/games/wopple does not lead to the program"

# One version everywhere: the package, its changelog and the newest AppStream release.
version=$(field Version)
changelog_version=$(zcat "$root/usr/share/doc/wopple/changelog.Debian.gz" | sed -n '1s/^wopple (\([^)]*\)).*/\1/p')
[ "$changelog_version" = "$version" ] || fail "the changelog is at $changelog_version, the package at $version"
release=$(grep -o '<release version="[^"]*"' "$root/usr/share/metainfo/$app.metainfo.xml" | head -1 | cut -d'"' -f2)
[ "$release" = "${version%-*}" ] || fail "the AppStream entry's newest release is $release, the package ${version%-*}"

echo "== appstreamcli validate"
appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$app.metainfo.xml" || fail "the AppStream entry is not valid"
grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$root/usr/share/metainfo/$app.metainfo.xml" ||
  fail "the AppStream entry does not name the menu entry"
echo "== desktop-file-validate"
desktop-file-validate "$root/usr/share/applications/$app.desktop" || fail "the menu entry is not valid"
icon=$(sed -n 's/^Icon=//p' "$root/usr/share/applications/$app.desktop")
[ -e "$root/usr/share/icons/hicolor/64x64/apps/$icon.png" ] || fail "the menu entry's icon $icon is not installed"

echo "== man"
for page in "$root"/usr/share/man/man6/*.6.gz; do
  # As lintian reads them: any message of groff is a fault of the page.
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
  LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null | col -b >"$out/$(basename "$page" .gz).txt"
  [ -s "$out/$(basename "$page" .gz).txt" ] || fail "$(basename "$page") renders empty"
done

echo "== lintian"
lintian --fail-on none --tag-display-limit 0 "$deb" >"$out/lintian.txt" 2>"$out/lintian.err" ||
  fail "lintian did not run: $(cat "$out/lintian.err")"
cat "$out/lintian.txt"
grep -E '^E: ' "$out/lintian.txt" && fail "lintian reports errors"
while read -r tag; do
  keep=0
  for k in "${kept_warnings[@]}"; do [ "$tag" = "$k" ] && keep=1; done
  [ $keep = 1 ] || fail "lintian warns: $tag"
done < <(sed -n 's/^W: [^:]*: \([^ ]*\).*/\1/p' "$out/lintian.txt")

if [ "$failures" -ne 0 ]; then
  echo "$failures failures"
  exit 1
fi
echo "PASS: $deb"
