// TextParts: which stretches of a page's line are text a reader reads, for the spelling: the
// text between tags (the title's too), and the values of alt and title; never a tag or
// attribute name, another attribute's value, a comment, a declaration, a character reference,
// nor the content of a script or style. It reads the line through the line scanner and carries
// what the scanner's state leaves out (whose value a quoted value that goes on over lines is,
// and whether raw content is a script's) in a state of its own from line to line.
#pragma once

#include <QStringView>
#include <QtGlobal>
#include <vector>

namespace TextParts {

using State = qint64;
constexpr State pageStart = 0;

struct Part {
    int start;
    int length;
    // A character reference stands right before or after it (caf&eacute;): the word there is
    // not whole.
    bool referenceBefore = false;
    bool referenceAfter = false;
};

// The state the next line starts in, after line that starts in state; appends line's text parts
// to parts, in order, when it is given.
State scan(State state, QStringView line, std::vector<Part>* parts);

} // namespace TextParts
