// MarkupColours: what each character of a page's line is to a browser (tag, name, attribute
// name or value, comment, character reference, text), one line at a time, so that the page can
// be coloured from any line on. A tag, a comment, a quoted value or the content of a script can
// run over many lines: the scan of a line starts in the state the line before ended in.
// The colour of each kind comes from MarkupPalette, so that a dark scheme reads as well as a
// light one.
#pragma once

#include "LineColours.h"

#include <QColor>
#include <QStringView>
#include <vector>

class QPalette;

class MarkupColours : public LineColours {
public:
    enum Kind : int {
        Text,
        Tag,       // < > </ /> = and the blanks between attributes; a declaration's body
        TagName,   // a, /a's a, DOCTYPE
        Attribute, // the name of an attribute
        Value,     // its value, quotes included
        Comment,   // <!-- --> and what a browser takes for one (<?xml ?>, <!x>)
        Reference, // &amp; &#169; &#x41;, and the legacy names without ; (&nbsp)
        KindCount
    };

    // The state at the page's start: text.
    static constexpr int pageStart = 0;
    // Scans line (without its line break) from state, the state the line before ended in, and
    // returns the state the next line starts in. When spans is given, the line's parts are
    // appended to it: in order, back to back, covering the whole line, no two neighbours of one
    // kind. A span's colour is its Kind, which is its colour's index in colours() too. pageEnd
    // says that the page ends with the line: a browser reads some things the end cuts off ("</"
    // alone, "</xmp" in an xmp) as text, which a line break after them would make a comment or a
    // tag; the state returned is the same either way.
    static int scanLine(int state, QStringView line, std::vector<LineSpan>* spans,
                        bool pageEnd = false);

    // The colour of kind on palette's Base, as MarkupPalette chooses it.
    static QColor colour(Kind kind, const QPalette& palette);

    // LineColours
    int firstState() const override { return pageStart; }
    QList<QColor> colours(const QPalette& palette) const override;
    int colourLine(int state, QStringView line, std::vector<LineSpan>* spans) const override;
    int colourLastLine(int state, QStringView line, std::vector<LineSpan>* spans) const override;
};
