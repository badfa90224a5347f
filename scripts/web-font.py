#!/usr/bin/env python3
"""Cuts a font down to the letters the page can show and renames it.

Usage: web-font.py IN.ttf OUT.ttf
The page needs the letters of the European languages written in Latin letters, punctuation,
arrows and shapes: about a quarter of the whole font. A cut font is a modified version, which
the font's licence (SIL OFL 1.1) allows under a name other than its Reserved Font Name.
"""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

LETTERS = ("U+0020-007E,U+00A0-024F,U+02C6-02DD,U+0300-036F,U+2010-205E,U+20AC,U+2122,"
           "U+2190-21FF,U+2212,U+2260-2265,U+25A0-25FF")
FAMILY = "Wopple Page Sans"


def main(src, dst):
    font = TTFont(src)
    options = subset.Options()
    options.layout_features = ["*"]
    options.drop_tables += ["FFTM"]
    cutter = subset.Subsetter(options)
    cutter.populate(unicodes=subset.parse_unicodes(LETTERS))
    cutter.subset(font)
    names = font["name"]
    style = names.getDebugName(2) or "Regular"
    for record in names.names:
        if record.nameID in (1, 16):
            record.string = FAMILY
        elif record.nameID in (4, 18):
            record.string = f"{FAMILY} {style}"
        elif record.nameID == 6:
            record.string = f"{FAMILY.replace(' ', '')}-{style.replace(' ', '')}"
        elif record.nameID == 3:
            record.string = f"{FAMILY} {style} (cut for the page)"
    font.save(dst)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
