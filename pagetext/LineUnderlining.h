// LineUnderlining: wavy underlines under stretches of a page's lines, drawn over the text each
// time the page is drawn, like the colours: nothing of the document, its formats, its undo
// steps or its changed flag is touched. Whoever sets them (the checking of a page) knows what
// they mean; this unit knows only a line, a stretch of it, a colour and a number to find one
// by. It keeps them in step with the edits made since: an underline on a line an edit touched
// goes, those below move with their lines.
#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QMetaObject>
#include <QPixmap>
#include <QRectF>
#include <QTextBlock>
#include <utility>
#include <vector>

class QPainter;
class QPlainTextEdit;
class QPointF;
class QRect;
class QTextDocument;
class QTextLayout;

struct LineUnderline {
    int line;   // from 0
    int start;  // in the line's characters (UTF-16 units)
    int length; // none draws a short stroke at start
    int colour; // an index into the colours set with them
    int id;     // the setter's, to find it again
};

class LineUnderlining {
public:
    explicit LineUnderlining(QPlainTextEdit* edit);
    ~LineUnderlining();
    LineUnderlining(const LineUnderlining&) = delete;
    LineUnderlining& operator=(const LineUnderlining&) = delete;

    // Underlines in place of those there were, in colours by index.
    void set(std::vector<LineUnderline> underlines, const QList<QColor>& colours);
    void clear();
    // The same underlines in other colours (the page's scheme changed).
    void setColours(const QList<QColor>& colours);
    // As they stand now, by line and start.
    std::vector<LineUnderline> underlines() const;
    bool any() const { return !m_underlines.empty(); }
    // The one numbered id, or nullptr when it went with an edit.
    const LineUnderline* find(int id) const;
    // Those that cover column of line (or, for one of no length, stand at it).
    std::vector<LineUnderline> at(int line, int column) const;

    // Draws those of the blocks from first on that lie within clip, each block at its place in
    // the page's drawing (offset is the first block's top left).
    void draw(QPainter& painter, const QTextBlock& first, const QPointF& offset, const QRect& clip);
    // Begins a drawing of the page's blocks by place and drawBlocks: the places found before
    // are forgotten when the page's font or tabs are not those they were found in.
    void startDrawing();
    // Finds where the underlines of block stand, before its drawing lets go of its glyphs: they
    // are found in the same glyphs, not shaped again.
    void place(const QTextBlock& block);
    // The same for blocks the drawing has found already, each at its place, in order.
    void drawBlocks(QPainter& painter, const std::vector<std::pair<QTextBlock, QRectF>>& blocks);

private:
    // Where an underline stands in its block's drawing, relative to the block's top left: one
    // stretch for each of the block's lines it reaches.
    struct Stretch {
        qreal x1, x2, y;
    };
    struct Placed {
        int blockLength = -1; // of the block as it was placed; none when not placed
        // Where each of the block's lines began and how wide it was: they move with the font,
        // the tabs and the wrapping.
        std::vector<std::pair<int, qreal>> lines;
        std::vector<Stretch> stretches;
    };

    void contentsChange(int position, int removed, int added);
    void redraw();
    const Placed& placed(std::size_t index, const QTextBlock& block, const QTextLayout& layout);
    const QPixmap& wave(int colour, qreal ratio);

    QPlainTextEdit* m_edit;
    QTextDocument* m_doc;
    std::vector<LineUnderline> m_underlines; // those gone with an edit among them, marked so
    QList<QColor> m_colours;
    // By the same index as m_underlines: their places are found once (a line's glyphs, which
    // the colours let go after each drawing, would be shaped again for each), and kept while
    // the block is as it was, in the same font and tabs.
    std::vector<Placed> m_placed;
    QFont m_placedFont;
    qreal m_placedTabs = -1;
    // A strip of the zigzag in each colour, drawn once and laid down in pieces: a polyline
    // costs more than the glyphs it underlines.
    std::vector<QPixmap> m_waves;
    qreal m_wavesRatio = 0;
    std::vector<std::pair<QTextBlock, QRectF>> m_drawn; // of the drawing under way
    int m_blockCount = 0;
    QMetaObject::Connection m_connection;
};
