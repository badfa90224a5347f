#!/bin/bash
# Each language's catalogue covers every text of the template the build made, with no
# entry untranslated or fuzzy, and every format's directives as the English has them.
# usage: catalogues.sh PO_DIR TEMPLATE LANG...
set -u
po_dir=$1 template=$2
shift 2
failed=0
for lang in "$@"; do
  merged=$(mktemp)
  msgmerge --quiet --no-fuzzy-matching --no-wrap "$po_dir/$lang.po" "$template" -o "$merged" || { failed=1; continue; }
  report=$(msgfmt -c --check-format --statistics -o /dev/null "$merged" 2>&1)
  status=$?
  rm -f "$merged"
  echo "$lang: $report"
  if [ $status -ne 0 ] || [[ $report == *untranslated* ]] || [[ $report == *fuzzy* ]]; then
    echo "$lang: the catalogue is not complete" >&2
    failed=1
  fi
  # Every letter of the translations in the code page the game shows the language in (the
  # desktop and AppStream entries are UTF-8 and may hold any).
  page=cp1252
  [ "$lang" = pl ] && page=cp1250
  python3 - "$po_dir/$lang.po" "$page" <<'PY' || failed=1
import re, sys
path, page = sys.argv[1], sys.argv[2]
bad = 0
for block in open(path, encoding="utf-8").read().split("\n\n"):
    if "install/wopple." in block and "resources/" not in block and ".cpp" not in block:
        continue
    for text in re.findall(r'^msgstr "(.*)"$', block, re.M):
        for letter in text:
            try:
                letter.encode(page)
            except UnicodeEncodeError:
                print(f"{path}: {letter!r} of \"{text[:50]}\" is not in {page}", file=sys.stderr)
                bad += 1
sys.exit(1 if bad else 0)
PY
  # Texts in the catalogue that the program no longer has.
  obsolete=$(msgattrib --only-obsolete --no-wrap "$po_dir/$lang.po" | grep -c '^#~ msgid' || true)
  if [ "$obsolete" -ne 0 ]; then
    echo "$lang: $obsolete texts the program no longer has" >&2
    failed=1
  fi
done
exit $failed
