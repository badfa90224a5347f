#!/usr/bin/env python3
"""Writes the tests' pseudo-language from the template: every text about 40 % longer, its
letters marked, in brackets ("New Game" -> "[Ñéw Gàmé····]"), so that a test sees a text
that was not looked up and a control too narrow for a longer language. Format directives,
the underlined letter's "&" and escapes stay as they are."""
import re
import sys

MARKED = str.maketrans("aeiounycszAEIOUNYCSZ", "àéîöüñýçšžÅÉÎÖÜÑÝÇŠŽ")
# A printf directive, an escape or the "&" of an underlined letter: kept as they are.
KEEP = re.compile(r"%(?:%|[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l|z|j|t)?[diouxXcsfeEgGp])|\\.|&&|&")


def pseudo(text):
    # gettext wants a leading or trailing line break kept where it is.
    if text.startswith("\\n"):
        return "\\n" + pseudo(text[2:])
    if text.endswith("\\n") and not text.endswith("\\\\n"):
        return pseudo(text[:-2]) + "\\n"
    out, letters, at = [], 0, 0
    for m in KEEP.finditer(text):
        piece = text[at:m.start()]
        out.append(piece.translate(MARKED))
        letters += len(piece)
        out.append(m.group(0))
        at = m.end()
    piece = text[at:]
    out.append(piece.translate(MARKED))
    letters += len(piece)
    if letters == 0:
        return text
    return "[" + "".join(out) + "·" * max(1, round(letters * 0.4)) + "]"


def entries(path):
    """(comment lines, msgid) for each entry of a template, the header left out."""
    lines = open(path, encoding="utf-8").read().split("\n")
    comments, msgid, field = [], None, None
    for line in lines + [""]:
        if line.startswith("#"):
            comments.append(line)
        elif line.startswith("msgid "):
            msgid, field = line[6:], "id"
        elif line.startswith("msgstr"):
            field = "str"
        elif line.startswith('"') and field == "id":
            msgid += line
        elif not line.strip() and msgid is not None:
            yield comments, msgid
            comments, msgid, field = [], None, None


def unquote(quoted):
    # Adjacent quoted pieces into one text, its escapes kept.
    return "".join(re.findall(r'"((?:[^"\\]|\\.)*)"', quoted))


def main():
    pot, out = sys.argv[1], sys.argv[2]
    parts = ['msgid ""\nmsgstr ""\n"Project-Id-Version: wopple\\n"\n"PO-Revision-Date: 2026-12-30 00:00+0000\\n"\n'
             '"Last-Translator: po/pseudo.py\\n"\n"Language-Team: none\\n"\n"MIME-Version: 1.0\\n"\n'
             '"Language: qps\\n"\n"Content-Type: text/plain; charset=UTF-8\\n"\n'
             '"Content-Transfer-Encoding: 8bit\\n"\n"Plural-Forms: nplurals=2; plural=(n != 1);\\n"\n']
    for comments, msgid in entries(pot):
        text = unquote(msgid)
        if not text:
            continue
        flags = [c for c in comments if c.startswith("#,")]
        parts.append("\n" + "".join(f + "\n" for f in flags) + 'msgid "%s"\nmsgstr "%s"\n' % (text, pseudo(text)))
    with open(out, "w", encoding="utf-8") as f:
        f.write("".join(parts))


if __name__ == "__main__":
    main()
