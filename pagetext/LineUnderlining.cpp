/*
 * Draws zigzags over stretches of a page's lines and renumbers them as the text is edited. set()
 * sorts the whole list by line, so that look-ups, edits and drawings can start from a binary
 * search instead of reading it all. An edit marks the underlines it touched with kGone, and
 * readers skip those. m_placed caches pixel positions by the same index as m_underlines, so the
 * two are replaced together. A drawing runs startDrawing first, then place if wanted, then
 * drawBlocks, which works out through placed() whatever is not cached yet; draw does the whole
 * round alone.
 */
#include "LineUnderlining.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintDevice>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <algorithm>

namespace {

// The length of an underline whose line an edit touched.
constexpr int kGone = -1;
// The width of a strip of the zigzag: a whole number of its periods of 4 pixels.
constexpr int kWaveWidth = 256;

bool before(const LineUnderline& a, const LineUnderline& b) {
    return a.line != b.line ? a.line < b.line : a.start < b.start;
}

} // namespace

LineUnderlining::LineUnderlining(QPlainTextEdit* edit)
    : m_edit(edit), m_doc(edit->document()), m_blockCount(edit->document()->blockCount()) {
    // The lambda holds this, which is no QObject, so the destructor has to cut the connection
    // itself; edit as the context ends it if the edit goes first.
    m_connection = QObject::connect(
        m_doc, &QTextDocument::contentsChange, edit,
        [this](int position, int removed, int added) { contentsChange(position, removed, added); });
}

LineUnderlining::~LineUnderlining() {
    QObject::disconnect(m_connection);
}

void LineUnderlining::set(std::vector<LineUnderline> underlines, const QList<QColor>& colours) {
    m_underlines = std::move(underlines);
    // Stable, so underlines with the same line and start keep the setter's order, and the later
    // one is drawn on top.
    std::stable_sort(m_underlines.begin(), m_underlines.end(), before);
    m_placed.assign(m_underlines.size(), Placed());
    m_colours = colours;
    m_waves.clear();
    m_blockCount = m_doc->blockCount();
    redraw();
}

void LineUnderlining::setColours(const QList<QColor>& colours) {
    m_colours = colours;
    // Only the strips hold colour: the places found so far stay good.
    m_waves.clear();
    redraw();
}

void LineUnderlining::clear() {
    m_underlines.clear();
    m_placed.clear();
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

// The pointer leads into m_underlines: set() and clear() end it, and an edit may mark what it
// points to as gone. The list is ordered by line, not id, so it is read through.
const LineUnderline* LineUnderlining::find(int id) const {
    for (const LineUnderline& u : m_underlines)
        if (u.id == id && u.length != kGone)
            return &u;
    return nullptr;
}

// A start of 4 and a length of 3 cover columns 4, 5 and 6, not 7; a length of 0 at 4 answers to
// column 4 alone.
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
    // Kept up even when there are no underlines, or the next edit would be measured against an old
    // count.
    m_blockCount = count;
    if (m_underlines.empty())
        return;
    const QTextBlock first = m_doc->findBlock(position);
    // A key within a line: the line it is in, found once.
    QTextBlock last = first.isValid() && first.contains(position + added)
                          ? first
                          : m_doc->findBlock(position + added);
    // The change can reach past the end of the text, where no block is found.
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
    // Before drawBlocks, since places found in another font or with other tabs must be dropped
    // before they are used.
    startDrawing();
    drawBlocks(painter, m_drawn);
    m_drawn.clear(); // no block is kept past the drawing, whatever edit comes next
}

// Returns the cached place while the block's length and each row's first character and width are
// what they were, and otherwise finds it again. An entry not yet placed has a blockLength of -1,
// which no block has, so it fails the test.
const LineUnderlining::Placed& LineUnderlining::placed(std::size_t index, const QTextBlock& block,
                                                       const QTextLayout& layout) {
    Placed& p = m_placed[index];
    const int lineCount = layout.lineCount();
    bool same = p.blockLength == block.length() && int(p.lines.size()) == lineCount;
    for (int i = 0; same && i < lineCount; ++i) {
        const QTextLine line = layout.lineAt(i);
        same = p.lines[i] == std::make_pair(line.textStart(), line.naturalTextWidth());
    }
    if (same)
        return p;
    p.blockLength = block.length();
    p.lines.clear();
    p.stretches.clear();
    const LineUnderline& u = m_underlines[index];
    const int end = u.start + u.length;
    for (int i = 0; i < lineCount; ++i) {
        const QTextLine line = layout.lineAt(i);
        p.lines.emplace_back(line.textStart(), line.naturalTextWidth());
        const int lineEnd = line.textStart() + line.textLength();
        // The last condition drops a row the underline merely ends at: characters 4 to 10 with a
        // row starting at 10 would otherwise leave a short stroke there.
        if (end < line.textStart() || u.start > lineEnd ||
            (u.length > 0 && end == line.textStart()))
            continue;
        // Both ends are held within the row: characters 8 to 13, wrapped at 10, give one stretch
        // from 8 to 10 and another from 10 to 13.
        const qreal x1 = line.cursorToX(std::max(u.start, line.textStart()));
        qreal x2 = line.cursorToX(std::min(end, lineEnd));
        x2 = std::max(x2, x1 + 6); // a stretch of none still shows
        // Under the baseline, within the line's descent.
        p.stretches.push_back({x1, x2, line.y() + line.ascent() + std::min(line.descent(), 3.0)});
    }
    return p;
}

const QPixmap& LineUnderlining::wave(int colour, qreal ratio) {
    if (ratio != m_wavesRatio) {
        m_waves.clear();
        m_wavesRatio = ratio;
    }
    // One slot more than there are colours: with three, an index of -1 or 7 goes to slot 3, which
    // is drawn in red. Sized once, so filling one strip moves no other.
    if (m_waves.empty())
        m_waves.resize(m_colours.size() + 1);
    const std::size_t index = colour >= 0 && colour < m_colours.size() ? colour : m_colours.size();
    QPixmap& strip = m_waves[index];
    if (strip.isNull()) {
        // A zigzag two pixels high, whole pixels in the colour itself, not blended with the
        // text behind: down at every fourth pixel from the first, up two pixels later.
        // A row above and below for a pen wider than a pixel, on a screen of more pixels.
        strip = QPixmap(QSize(kWaveWidth, 5) * ratio);
        strip.setDevicePixelRatio(ratio);
        strip.fill(Qt::transparent);
        QPainter p(&strip);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(m_colours.value(colour, Qt::red), 1));
        QList<QPoint> points;
        // 256 is 64 whole periods, so a strip laid after another carries the zigzag on. The points
        // run past the right edge so that the line does not stop short of it.
        for (int x = 0; x <= kWaveWidth + 2; x += 2)
            points.append(QPoint(x, x % 4 ? 1 : 3));
        p.drawPolyline(points.constData(), int(points.size()));
    }
    return strip;
}

void LineUnderlining::place(const QTextBlock& block) {
    QTextLayout* layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return;
    const int number = block.blockNumber();
    for (auto it = std::lower_bound(m_underlines.begin(), m_underlines.end(),
                                    LineUnderline{number, 0, 0, 0, 0}, before);
         it != m_underlines.end() && it->line == number; ++it)
        if (it->length != kGone)
            placed(std::size_t(it - m_underlines.begin()), block, *layout);
}

// placed() compares only where rows start and how wide they are; a new font could leave those
// equal and still move the baseline, so a change here forgets all places.
void LineUnderlining::startDrawing() {
    const QFont font = m_doc->defaultFont();
    const qreal tabs = m_doc->defaultTextOption().tabStopDistance();
    if (font == m_placedFont && tabs == m_placedTabs)
        return;
    m_placed.assign(m_underlines.size(), Placed());
    m_placedFont = font;
    m_placedTabs = tabs;
}

void LineUnderlining::drawBlocks(QPainter& painter,
                                 const std::vector<std::pair<QTextBlock, QRectF>>& blocks) {
    if (m_underlines.empty() || blocks.empty())
        return;
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    auto it =
        std::lower_bound(m_underlines.begin(), m_underlines.end(),
                         LineUnderline{blocks.front().first.blockNumber(), 0, 0, 0, 0}, before);
    // Blocks and underlines are walked together, the iterator only moving forward, so the blocks
    // must come in ascending order. Underlines on lines between two given blocks are stepped over.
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
            const QPixmap& strip = wave(it->colour, ratio);
            for (const Stretch& s :
                 placed(std::size_t(it - m_underlines.begin()), block, *layout).stretches) {
                // The zigzag's points stand every two pixels from the stretch's first pixel,
                // the last at or before its last.
                const int x1 = int(r.left() + s.x1);
                // Made odd so that the stroke ends on a point of the zigzag: from 10 to 21 it is
                // 11 / 2 * 2 + 1 = 11 pixels, with points at 10, 12 and so on to 20.
                const int width = (int(r.left() + s.x2) - x1) / 2 * 2 + 1;
                // The zigzag fills rows 1 to 3 of the strip's five, so two up puts its middle on
                // the stretch's y.
                const int y = int(r.top() + s.y) - 2;
                // A width of 301 takes a piece of 256 and one of 45. The source rectangle counts
                // the pixmap's own pixels, hence the ratio, while the target point is in the
                // painter's coordinates.
                for (int x = 0; x < width; x += kWaveWidth)
                    painter.drawPixmap(
                        QPointF(x1 + x, y), strip,
                        QRectF(0, 0, std::min(kWaveWidth, width - x) * ratio, 5 * ratio));
            }
        }
    }
}
