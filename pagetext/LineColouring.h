// LineColouring: draws the lines of a QPlainTextEdit in the colours a LineColours gives them,
// at the moment they are drawn, through the glyphs the control's own layout of each line holds.
// Nothing of the document or its layouts is touched: setting formats on a line's layout makes
// the control lay the line out again and report it as changed with the next edit, which on a
// large page costs more than all the drawing. The state each line starts in is kept for the
// lines scanned so far; an edit rescans the lines it touched, and drops the states below only
// when the last of them ends in another state than before.
// Not QSyntaxHighlighter: that one goes through every line when a document is set and after an
// edit near the top until the states settle, and announces each line it colours as a change of
// the document's contents.
#pragma once

#include "LineColours.h"

#include <QColor>
#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QMetaObject>
#include <QTextBlock>
#include <QTextLayout>
#include <map>
#include <vector>

class QPainter;
class QPlainTextEdit;
class QRectF;
class QTextDocument;

class LineColouring {
public:
    explicit LineColouring(QPlainTextEdit* edit);
    ~LineColouring();
    LineColouring(const LineColouring&) = delete;
    LineColouring& operator=(const LineColouring&) = delete;

    // Colours with colours; nullptr draws every line plain again.
    void setColours(const LineColours* colours);
    const LineColours* colours() const { return m_colours; }
    // The palette's colours are taken again.
    void paletteChanged();
    // Comes before each drawing of the page: the glyphs kept from the last ones go when the
    // page's font changed since. The glyphs of the lines drawn are kept when keepGlyphs.
    void startDrawing(bool keepGlyphs);

    // The state the line numbered line starts in; scans the lines above it that were not
    // scanned since they last changed.
    int startState(int line);

    // Comes before block is laid out for a drawing, if it is not laid out yet (then true): it
    // keeps the glyphs found in laying it out, which the layout would otherwise throw away at
    // once and find anew to draw them. drawBlock lets go of them; a block laid out but not
    // drawn after all is given to letGo.
    static bool keepLaidOutGlyphs(const QTextBlock& block);
    static void letGo(QPainter& painter, const QTextBlock& block);

    // Where a block's caret is drawn: at position of its layout's text, width pixels wide.
    struct Caret {
        int position; // -1 for none
        int width;
    };
    // Draws block, laid out, at offset within clip as QTextLayout::draw would with selections,
    // its characters in their colours, and then caret over them as QTextLayout::drawCursor
    // would. The glyphs of its lines may wait for those of the blocks after it, so that each
    // colour is drawn once for them all: drawPending draws them, and must come before anything
    // is drawn over them and at the end of the drawing.
    void drawBlock(QPainter& painter, const QTextBlock& block, const QPointF& offset,
                   const QList<QTextLayout::FormatRange>& selections, const QRectF& clip,
                   Caret caret = {-1, 1});
    void drawPending(QPainter& painter);

    // A test seam into the drawing: while record is set, every line drawn in colours appends
    // to it the stretches of its characters as they are drawn, left to right, each with the
    // colour its glyphs take (the palette's text colour for plain text).
    struct DrawnStretch {
        int line; // the block's number
        int start, length;
        QColor colour;
    };
    void recordDrawingForTesting(std::vector<DrawnStretch>* record) { m_record = record; }

private:
    struct Line {
        int start = 0;               // the state it was scanned from
        bool last = false;           // whether it was the page's last line then
        std::vector<LineSpan> spans; // what the scan found
    };
    // The glyphs of a line drawn whole, one glyph a character of one font, left to right, as
    // the layout gave them the last time it was drawn: drawn again unchanged (the caret's
    // blink, the line below an edited one, a line scrolled back in) it takes them from here
    // instead of having the layout lay the line out again for them. Kept for blocks of one
    // line, by line number, as long as the line's text and place stay.
    struct Shaped {
        int length;            // the block's, its line break included
        qreal x, y, width;     // the line's place and natural width in its layout
        QGlyphRun run;         // at places from the layout's origin
        std::vector<int> tabs; // where the tabs are, which have no glyph
    };
    // Those kept for block, a block of one line drawn whole, if they still stand.
    const Shaped* shapedGlyphs(const QTextBlock& block, const QTextLine& line) const;
    void keepShaped(const QTextBlock& block, const QTextLine& line, const QGlyphRun& run,
                    const std::vector<int>& tabs);
    void contentsChange(int position, int removed, int added);
    // The layout of the line numbered line keeps the glyphs it finds from now on, none other's;
    // none for -1.
    void keepLayoutOf(int line);
    // Scans block from state start, as the last line when it is the page's last.
    int colourLine(int start, const QTextBlock& block, std::vector<LineSpan>* spans) const;
    const Line& scanned(const QTextBlock& block);
    // Draws line index of block's layout; text is the block's, taken when first needed.
    void drawLine(QPainter& painter, const QTextBlock& block, int index, const Line& line,
                  const QPointF& position, const QRectF& clip, QString& text);
    struct Stretch {
        int start, end, colour;
    };
    // A stretch's colour: -1 for the palette's text, else an index into m_palette.
    const QColor& colourOf(int colour) const { return colour < 0 ? m_text : m_palette[colour]; }

    QPlainTextEdit* m_edit;
    QTextDocument* m_doc;
    const LineColours* m_colours = nullptr;
    QList<QColor> m_palette;     // by colour index
    QColor m_text;               // the palette's colour of plain text
    std::vector<int> m_starts;   // the state each line starts in, for the first lines
    std::map<int, Line> m_lines; // by line number, the lines drawn lately
    std::map<int, Shaped> m_shaped;
    QFont m_shapedFont; // the page's font when they were taken
    bool m_keepGlyphs = true;
    // The line changed last, which keeps what its layout finds; -1 for none. A number, followed
    // through every edit, and never a QTextBlock: an edit that removes the block leaves such a
    // handle naming a freed or reused fragment, which nothing can tell from a live one.
    int m_keepingLine = -1;
    int m_blockCount = 0;
    // What drawing a line works in, kept for the next one.
    std::vector<Stretch> m_stretches;
    std::vector<int> m_tabs;
    // The glyphs not drawn yet, by colour (plain text first, then by index into m_palette), at
    // their places in the drawing, all of m_pendingRun's font.
    struct Glyphs {
        std::vector<quint32> indexes;
        std::vector<QPointF> places;
    };
    std::vector<Glyphs> m_pending;
    QGlyphRun m_pendingRun;
    bool m_hasPending = false;
    QMetaObject::Connection m_connection;
    std::vector<DrawnStretch>* m_record = nullptr;
};
