// LineUnderlining: wavy underlines under stretches of a page's lines, drawn over the text each
// time the page is drawn, like the colours: nothing of the document, its formats, its undo
// steps or its changed flag is touched. Whoever sets them (the checking of a page) knows what
// they mean; this unit knows only a line, a stretch of it, a colour and a number to find one
// by. It keeps them in step with the edits made since: an underline on a line an edit touched
// goes, those below move with their lines.
#pragma once

#include <QColor>
#include <QList>
#include <QMetaObject>
#include <QPoint>
#include <QRectF>
#include <QTextBlock>
#include <utility>
#include <vector>

class QPainter;
class QPlainTextEdit;
class QPointF;
class QRect;
class QTextDocument;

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
    // The same for blocks the drawing has found already, each at its place, in order.
    void drawBlocks(QPainter& painter, const std::vector<std::pair<QTextBlock, QRectF>>& blocks);

private:
    void contentsChange(int position, int removed, int added);
    void redraw();

    QPlainTextEdit* m_edit;
    QTextDocument* m_doc;
    std::vector<LineUnderline> m_underlines; // those gone with an edit among them, marked so
    QList<QColor> m_colours;
    QList<QPoint> m_wave; // the points of the one being drawn, kept for the next
    std::vector<std::pair<QTextBlock, QRectF>> m_drawn; // of the drawing under way
    int m_blockCount = 0;
    QMetaObject::Connection m_connection;
};
