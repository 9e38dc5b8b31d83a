// ReferenceConversion: characters written as character references, and references written as
// the characters they stand for; of a selection, or of the text of a whole page, where tags,
// comments, declarations and the content of script, style and the other elements that hold
// no mark-up are left as they are (the content of textarea and title is text: references
// stand for characters there too).
//
// To references: "<", ">", "&" and '"' (of a selection only) and every character outside
// ASCII, as a named reference where the standard has a name for it, else as &#N; with its
// number. To characters: every named reference with its ";" and every numeric one with its
// ";", except those that stand for "<", ">", "&" or '"' (in any spelling, &LT; and &#60; too),
// which would turn text into mark-up, and those that stand for a control character or for no
// character at all (&#0;, &#xD800;), which are left for the reader to see.
#pragma once

#include <QString>
#include <QStringView>
#include <vector>

struct ConvertedPage {
    // Nothing changes when count is 0. Otherwise the page's characters [start, end) are to be
    // replaced by text.
    int count = 0; // characters or references converted
    int start = 0;
    int end = 0;
    QString text;
    // Each converted piece: where it stood and how long it became.
    struct Piece {
        int start, end, length;
    };
    std::vector<Piece> pieces;
    // Where position pos of the page stands after the conversion.
    int map(int pos) const;
};

class ReferenceConversion {
public:
    static QString toReferences(QStringView selection);
    static QString toCharacters(QStringView selection);
    // Of the page's text alone: the characters outside ASCII, or the references.
    static ConvertedPage pageToReferences(QStringView page);
    static ConvertedPage pageToCharacters(QStringView page);
    // The reference written for the character c.
    static QString referenceFor(char32_t c);
};
