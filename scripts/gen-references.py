#!/usr/bin/env python3
"""Writes html/CharacterReferenceTable.inc, the table of the HTML standard's named character
references, from the copy of that table in Python's standard library (html.entities.html5).

Run once, from anywhere, when the table is to be made again:
    python3 scripts/gen-references.py
The output is committed; the build does not run this script.

Two arrays come out:
  kReferences   every name (with its ";", or without it for the legacy names a browser reads
                without one), sorted by its bytes, with its length and the one or two characters
                it stands for;
  kNameOf       for every character one name stands for on its own, sorted by that character,
                the name written for it: an HTML 4 name where there is one (every browser of
                the last twenty years knows those), else a lower-case one, else the shortest.
"""

import html.entities
import os
import sys

OUTPUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "html",
                      "CharacterReferenceTable.inc")


def preference(name):
    stem = name.rstrip(";")
    return (stem not in html.entities.name2codepoint, not stem[0].islower(), len(stem), stem)


def main():
    table = html.entities.html5
    if len(table) != 2231:
        sys.exit("expected the standard's 2231 names, found %d" % len(table))
    names = sorted(table, key=lambda n: n.encode("ascii"))
    index = {name: i for i, name in enumerate(names)}

    best = {}
    for name in names:
        chars = table[name]
        if not name.endswith(";") or len(chars) != 1:
            continue
        cp = ord(chars)
        if cp not in best or preference(name) < preference(best[cp]):
            best[cp] = name

    out = []
    out.append("// The HTML standard's named character references: made by scripts/gen-references.py")
    out.append("// from Python %d.%d's html.entities.html5; do not edit by hand, run the script."
               % sys.version_info[:2])
    out.append("// %d names, %d of them legacy ones without \";\"." %
               (len(names), sum(1 for n in names if not n.endswith(";"))))
    out.append("")
    out.append("// {name, its length, first character, second character or 0}, sorted by the "
               "name's bytes.")
    out.append("const Entry kReferences[] = {")
    for name in names:
        chars = [ord(c) for c in table[name]] + [0]
        out.append('    {"%s", %d, 0x%04X, 0x%04X},' % (name, len(name), chars[0], chars[1]))
    out.append("};")
    out.append("")
    out.append("// {character, index into kReferences of the name written for it}, sorted by "
               "character.")
    out.append("const NameOf kNameOf[] = {")
    for cp in sorted(best):
        out.append("    {0x%04X, %d}, // %s" % (cp, index[best[cp]], best[cp]))
    out.append("};")
    with open(OUTPUT, "w", encoding="ascii", newline="\n") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
