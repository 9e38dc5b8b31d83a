// CheckMessage: one fault the checking of a page found, at its place in the page's lines. A
// place is a line (from 0) and a stretch of it in the characters the page counts (UTF-16 units,
// a character outside the Basic Multilingual Plane two), so that it stays the same in the page's
// positions (where a line break counts two) and in the text control's (where it counts one).
#pragma once

#include <QString>
#include <QStringView>
#include <utility>

struct CheckMessage {
    enum Kind : int {
        Error,   // the mark-up checker's errors
        Warning, // and its warnings
        Access,  // and what it says of accessibility
        Link,    // a link or image that names no file, a fragment with no target, a wrong size
        Spelling,
        KindCount
    };
    Kind kind = Error;
    int line = 0;
    int column = 0; // where the fault is
    int from = 0;   // the stretch of the line shown for it: the word or tag at the place
    int length = 0;
    QString text;

    // "error", "warning", "access", "link", "spelling": how the Messages list names a kind.
    static QString kindName(Kind kind);

    bool operator==(const CheckMessage& o) const {
        return kind == o.kind && line == o.line && column == o.column && from == o.from &&
               length == o.length && text == o.text;
    }
};

// The stretch of line a message at column points at: the tag that starts there (up to its >, or
// the line's end) or, when column stands just after a tag's >, that tag; else the word there (up
// to a blank or a <); else the character before the line's end. Returns column and length; an
// empty line gives a stretch of none.
std::pair<int, int> checkPlaceSpan(QStringView line, int column);
