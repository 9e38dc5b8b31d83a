// LineColouring: colours the lines a QPlainTextEdit is about to draw, as a LineColours says,
// without touching the document: the colours are extra formats of each line's layout, never
// part of the text, the undo stack or the changed flag. Only lines on screen are coloured; the
// state each line starts in is kept for the lines scanned so far, and an edit drops it from the
// edited line on, so that what is scanned again is what changed and what is drawn.
// Not QSyntaxHighlighter: that one goes through every line when a document is set and after an
// edit near the top until the states settle, and announces each line it colours as a change of
// the document's contents.
#pragma once

#include "LineColours.h"

#include <QList>
#include <QMetaObject>
#include <QTextCharFormat>
#include <QTextLayout>
#include <functional>
#include <map>
#include <vector>

class QPlainTextEdit;
class QTextBlock;
class QTextDocument;

class LineColouring {
public:
    // Where a line stands in the control's viewport: its top, and the horizontal scroll.
    using BlockTop = std::function<qreal(const QTextBlock&)>;
    LineColouring(QPlainTextEdit* edit, BlockTop blockTop);
    ~LineColouring();
    LineColouring(const LineColouring&) = delete;
    LineColouring& operator=(const LineColouring&) = delete;

    // Colours with colours; nullptr takes every colour away at once.
    void setColours(const LineColours* colours);
    const LineColours* colours() const { return m_colours; }
    // The palette's colours are taken again.
    void paletteChanged();
    // Colours count lines from first, before they are drawn.
    void colourLines(const QTextBlock& first, int count);

    // The state the line numbered line starts in; scans the lines above it that were not
    // scanned since they last changed.
    int startState(int line);

private:
    struct Line {
        int start = 0;               // the state it was scanned from
        std::vector<LineSpan> spans; // what the scan found
        int windowFrom = 0;          // a long line is coloured only in this stretch
        int windowTo = 0;
    };
    void contentsChange(int position, int removed, int added);
    Line& scanned(const QTextBlock& block);
    QList<QTextLayout::FormatRange> formatsOf(const Line& line) const;
    // Sets block's formats to formats when they differ; true when they did.
    bool apply(const QTextBlock& block, const QList<QTextLayout::FormatRange>& formats);
    // The stretch of a long block that shows, with some on either side.
    void placeWindow(const QTextBlock& block, Line& line);
    void clearAll();

    QPlainTextEdit* m_edit;
    QTextDocument* m_doc;
    BlockTop m_blockTop;
    const LineColours* m_colours = nullptr;
    QList<QTextCharFormat> m_formats; // by colour index; an invalid one for plain text
    std::vector<int> m_starts;        // the state each line starts in, for the first lines
    std::map<int, Line> m_lines;      // by line number, the lines coloured lately
    bool m_inChange = false;
    QMetaObject::Connection m_connection;
};
