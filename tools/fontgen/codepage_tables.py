#!/usr/bin/env python3
"""The upper halves (80h-FFh) of the DOS code pages as Unicode, from Python's own codec
tables, for fontgen's code-page fonts.

    codepage_tables.py OUT.txt PAGE...    (a page ending in '?' is left out when Python lacks it)

Each page is a line "page N" and then 128 code points in hex, "-" where the page leaves the
byte undefined. The lower half of every DOS page is code page 437's, so it is not written.
"""
import codecs
import sys


def table(page):
    points = []
    for byte in range(0x80, 0x100):
        try:
            text = bytes([byte]).decode("cp%d" % page)
        except UnicodeDecodeError:
            text = ""
        points.append("%04X" % ord(text) if len(text) == 1 else "-")
    return points


def main():
    if len(sys.argv) < 3:
        sys.stderr.write("usage: codepage_tables.py OUT.txt PAGE...\n")
        return 2
    lines = []
    for word in sys.argv[2:]:
        optional = word.endswith("?")
        page = int(word.rstrip("?"))
        try:
            codecs.lookup("cp%d" % page)
        except LookupError:
            if optional:
                continue
            sys.stderr.write("codepage_tables.py: Python has no table for code page %d\n" % page)
            return 1
        lines.append("page %d%s" % (page, " optional" if optional else ""))
        points = table(page)
        for row in range(0, 128, 16):
            lines.append(" ".join(points[row:row + 16]))
    with open(sys.argv[1], "w") as out:
        out.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
