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
  # Texts in the catalogue that the program no longer has.
  obsolete=$(msgattrib --only-obsolete --no-wrap "$po_dir/$lang.po" | grep -c '^#~ msgid' || true)
  if [ "$obsolete" -ne 0 ]; then
    echo "$lang: $obsolete texts the program no longer has" >&2
    failed=1
  fi
done
exit $failed
