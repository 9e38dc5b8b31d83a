// TagWalk: the tags of a page with their attributes, as the line scanner (MarkupColours) reads
// them, so that what the checks find in the mark-up agrees with how the page is coloured. A tag
// and a quoted value may run over several lines. Names come lower-cased; a value comes without
// its quotes and with its character references read (&amp; &lt; &gt; &quot; &apos; &nbsp; and
// numeric ones; any other stays as written).
#pragma once

#include <QString>
#include <functional>
#include <vector>

class CheckText;

struct TagAttribute {
    QString name;
    QString value;
    bool hasValue = false;
    // Where the value stands, quotes not included: its first line, and the stretch of that line.
    int line = 0;
    int column = 0;
    int length = 0;
};

struct Tag {
    QString name;
    bool end = false; // </name>
    int line = 0;     // of its <
    int column = 0;
    std::vector<TagAttribute> attributes;

    // The first attribute of that name (lower case), or nullptr.
    const TagAttribute* attribute(const QString& name) const;
};

namespace TagWalk {

// Gives take each tag of page in order, once its > is read (or the page ends); of the first
// lines lines only, when lines is not negative.
void walk(const CheckText& page, const std::function<void(const Tag&)>& take, int lines = -1);

// text with its character references read, as TagWalk gives a value.
QString readReferences(const QString& text);

} // namespace TagWalk
