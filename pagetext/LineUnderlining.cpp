#include "LineUnderlining.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

namespace {

// The length of an underline whose line an edit touched.
constexpr int kGone = -1;

bool before(const LineUnderline& a, const LineUnderline& b) {
    return a.line != b.line ? a.line < b.line : a.start < b.start;
}

} // namespace

LineUnderlining::LineUnderlining(QPlainTextEdit* edit)
    : m_edit(edit), m_doc(edit->document()), m_blockCount(edit->document()->blockCount()) {
    m_connection = QObject::connect(
        m_doc, &QTextDocument::contentsChange, edit,
        [this](int position, int removed, int added) { contentsChange(position, removed, added); });
}

LineUnderlining::~LineUnderlining() {
    QObject::disconnect(m_connection);
}

void LineUnderlining::set(std::vector<LineUnderline> underlines, const QList<QColor>& colours) {
    m_underlines = std::move(underlines);
    std::stable_sort(m_underlines.begin(), m_underlines.end(), before);
    m_colours = colours;
    m_blockCount = m_doc->blockCount();
    redraw();
}

void LineUnderlining::setColours(const QList<QColor>& colours) {
    m_colours = colours;
    redraw();
}

void LineUnderlining::clear() {
    m_underlines.clear();
    redraw();
}

void LineUnderlining::redraw() {
    m_edit->viewport()->update();
}

std::vector<LineUnderline> LineUnderlining::underlines() const {
    std::vector<LineUnderline> live;
    live.reserve(m_underlines.size());
    for (const LineUnderline& u : m_underlines)
        if (u.length != kGone)
            live.push_back(u);
    return live;
}

const LineUnderline* LineUnderlining::find(int id) const {
    for (const LineUnderline& u : m_underlines)
        if (u.id == id && u.length != kGone)
            return &u;
    return nullptr;
}

std::vector<LineUnderline> LineUnderlining::at(int line, int column) const {
    std::vector<LineUnderline> found;
    auto it = std::lower_bound(m_underlines.begin(), m_underlines.end(),
                               LineUnderline{line, 0, 0, 0, 0}, before);
    for (; it != m_underlines.end() && it->line == line; ++it)
        if (it->length != kGone && column >= it->start &&
            (column < it->start + it->length || column == it->start))
            found.push_back(*it);
    return found;
}

void LineUnderlining::contentsChange(int position, int, int added) {
    const int count = m_doc->blockCount();
    const int moved = count - m_blockCount;
    m_blockCount = count;
    if (m_underlines.empty())
        return;
    const QTextBlock first = m_doc->findBlock(position);
    // A key within a line: the line it is in, found once.
    QTextBlock last = first.isValid() && first.contains(position + added)
                          ? first
                          : m_doc->findBlock(position + added);
    if (!last.isValid())
        last = m_doc->lastBlock();
    const int from = first.isValid() ? first.blockNumber() : 0;
    const int oldTo = last.blockNumber() - moved; // the last line touched, as it was numbered
    // Sorted by line: a key costs a search and its own line's underlines, not all of them. They
    // are marked gone rather than taken out, which would move all those after them.
    const auto begin = std::lower_bound(m_underlines.begin(), m_underlines.end(),
                                        LineUnderline{from, 0, 0, 0, 0}, before);
    const auto end =
        std::lower_bound(begin, m_underlines.end(), LineUnderline{oldTo + 1, 0, 0, 0, 0}, before);
    for (auto it = begin; it != end; ++it)
        it->length = kGone;
    if (moved != 0)
        for (auto it = end; it != m_underlines.end(); ++it)
            it->line += moved;
}

void LineUnderlining::draw(QPainter& painter, const QTextBlock& first, const QPointF& offset,
                           const QRect& clip) {
    if (m_underlines.empty() || !first.isValid())
        return;
    QAbstractTextDocumentLayout* docLayout = m_doc->documentLayout();
    const qreal bottom = m_edit->viewport()->height();
    QPointF at = offset;
    m_drawn.clear();
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const QRectF r = docLayout->blockBoundingRect(block).translated(at);
        at.ry() += r.height();
        if (block.isVisible() && r.bottom() >= clip.top() && r.top() <= clip.bottom())
            m_drawn.push_back({block, r});
        if (r.top() > bottom)
            break;
    }
    drawBlocks(painter, m_drawn);
    m_drawn.clear(); // no block is kept past the drawing, whatever edit comes next
}

void LineUnderlining::drawBlocks(QPainter& painter,
                                 const std::vector<std::pair<QTextBlock, QRectF>>& blocks) {
    if (m_underlines.empty() || blocks.empty())
        return;
    auto it =
        std::lower_bound(m_underlines.begin(), m_underlines.end(),
                         LineUnderline{blocks.front().first.blockNumber(), 0, 0, 0, 0}, before);
    // The painter's state is set back by hand: save() and restore() copy and set again all of
    // it, its clip too, which costs more than the underlines of a key's line.
    bool changed = false;
    QPen oldPen;
    bool oldAntialiasing = false;
    int pen = -1; // the colour the pen holds
    for (const auto& [block, r] : blocks) {
        const int number = block.blockNumber();
        while (it != m_underlines.end() && it->line < number)
            ++it;
        if (it == m_underlines.end())
            break;
        QTextLayout* layout = block.layout();
        if (it->line != number || !layout || layout->lineCount() == 0)
            continue;
        for (; it != m_underlines.end() && it->line == number; ++it) {
            if (it->length == kGone)
                continue;
            if (!changed) {
                oldPen = painter.pen();
                oldAntialiasing = painter.testRenderHint(QPainter::Antialiasing);
                // Whole pixels in the colour itself, not blended with the text behind.
                painter.setRenderHint(QPainter::Antialiasing, false);
                changed = true;
            }
            const int end = it->start + it->length;
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const int lineEnd = line.textStart() + line.textLength();
                if (end < line.textStart() || it->start > lineEnd ||
                    (it->length > 0 && end == line.textStart()))
                    continue;
                const qreal x1 = r.left() + line.cursorToX(std::max(it->start, line.textStart()));
                qreal x2 = r.left() + line.cursorToX(std::min(end, lineEnd));
                x2 = std::max(x2, x1 + 6); // a stretch of none still shows
                // Under the baseline, within the line's descent: a zigzag two pixels high.
                const int y =
                    int(r.top() + line.y() + line.ascent() + std::min(line.descent(), 3.0));
                m_wave.clear();
                bool up = false;
                for (int x = int(x1); x <= int(x2); x += 2, up = !up)
                    m_wave.append(QPoint(x, up ? y - 1 : y + 1));
                if (m_wave.size() == 1)
                    m_wave.append(QPoint(int(x2), y - 1));
                if (it->colour != pen) {
                    pen = it->colour;
                    painter.setPen(QPen(m_colours.value(it->colour, Qt::red), 1));
                }
                painter.drawPolyline(m_wave.constData(), int(m_wave.size()));
            }
        }
    }
    if (changed) {
        painter.setPen(oldPen);
        painter.setRenderHint(QPainter::Antialiasing, oldAntialiasing);
    }
}
