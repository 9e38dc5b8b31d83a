// LineColours: what a PageEdit asks of whoever colours its lines. The control knows nothing of
// what the text means; it hands over one line at a time with the state the line before ended
// in, and keeps those states itself, so that a line is scanned again only when it or a line
// above it changed.
#pragma once

#include <QColor>
#include <QList>
#include <QStringView>
#include <vector>

class QPalette;

struct LineSpan {
    int start;
    int length;
    int colour; // an index into LineColours::colours()
};

class LineColours {
public:
    virtual ~LineColours() = default;
    // The state the first line starts in.
    virtual int firstState() const = 0;
    // The colours the spans name, for text shown on palette.
    virtual QList<QColor> colours(const QPalette& palette) const = 0;
    // The state the next line starts in, after line (without its line break) that starts in
    // state; when spans is given, appends the line's coloured parts to it, in order.
    virtual int colourLine(int state, QStringView line, std::vector<LineSpan>* spans) const = 0;
    // The same for the page's last line, after which the page ends: what a line break would
    // make of its end may differ from what the end of the text makes of it. It returns what
    // colourLine returns.
    virtual int colourLastLine(int state, QStringView line, std::vector<LineSpan>* spans) const {
        return colourLine(state, line, spans);
    }
};
