#include "LineColouring.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRegion>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

namespace {

// An edit rescans at once this many of the lines it touched, to learn whether the lines below
// start as they did; after a larger one they are scanned again when drawn.
constexpr int kRescanAtEdit = 200;
constexpr size_t kKeptLines = 4000;
// Lines whose glyphs are kept: a few screens' worth.
constexpr size_t kShapedLines = 512;
// A line longer than this is drawn only where it shows: the glyphs of a minified page's one line
// of a megabyte are many times what the screen holds.
constexpr int kLongLine = 1000;

// Whether text holds a character written from right to left: the selection of such a line is
// not one stretch from its first character to its last.
bool hasRightToLeft(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x0590)
            continue;
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
            return true;
        default:
            break;
        }
    }
    return false;
}

// A map by line number after an edit that changed lines from..oldTo (as numbered before it) and
// added lines, or took them away when negative: the changed lines go, and the lines below take
// their new numbers.
template <typename Value>
void followEdit(std::map<int, Value>& map, int from, int oldTo, int moved) {
    map.erase(map.lower_bound(from), map.upper_bound(oldTo));
    if (moved == 0)
        return;
    std::map<int, Value> below;
    for (auto it = map.upper_bound(oldTo); it != map.end();)
        below.emplace(it->first + moved, std::move(it->second)), it = map.erase(it);
    map.merge(below);
}

// The layout gives the glyphs of each stretch it laid out on its own (the text either side of a
// tab, say) as a run of its own; runs of one font in a row are made one.
void joinRuns(QList<QGlyphRun>& runs) {
    if (runs.size() < 2)
        return;
    for (const QGlyphRun& r : runs)
        if (r.rawFont() != runs.front().rawFont() || r.flags() != runs.front().flags())
            return;
    QList<quint32> indexes;
    QList<QPointF> places;
    for (const QGlyphRun& r : runs) {
        indexes += r.glyphIndexes();
        places += r.positions();
    }
    QGlyphRun joined = runs.front();
    joined.setGlyphIndexes(indexes);
    joined.setPositions(places);
    joined.setBoundingRect(QRectF());
    runs = {joined};
}

} // namespace

LineColouring::LineColouring(QPlainTextEdit* edit)
    : m_edit(edit), m_doc(edit->document()), m_blockCount(edit->document()->blockCount()) {
    m_connection = QObject::connect(
        m_doc, &QTextDocument::contentsChange, edit,
        [this](int position, int removed, int added) { contentsChange(position, removed, added); });
}

LineColouring::~LineColouring() {
    QObject::disconnect(m_connection);
}

void LineColouring::setColours(const LineColours* colours) {
    if (colours == m_colours)
        return;
    m_colours = colours;
    keepLayoutOf(-1);
    m_starts.clear();
    m_lines.clear();
    m_shaped.clear();
    m_blockCount = m_doc->blockCount();
    paletteChanged();
}

void LineColouring::keepLayoutOf(int line) {
    // Only that line: one changed before it, and not drawn since, goes back to letting go of
    // its glyphs as it does without colours.
    if (m_keepingLine != line && m_keepingLine >= 0) {
        const QTextBlock before = m_doc->findBlockByNumber(m_keepingLine);
        if (before.isValid() && before.layout())
            before.layout()->setCacheEnabled(false);
    }
    m_keepingLine = line;
    const QTextBlock block = line >= 0 ? m_doc->findBlockByNumber(line) : QTextBlock();
    if (block.isValid() && block.layout())
        block.layout()->setCacheEnabled(true);
    else
        m_keepingLine = -1;
}

bool LineColouring::keepLaidOutGlyphs(const QTextBlock& block) {
    QTextLayout* layout = block.layout();
    if (layout->lineCount() > 0)
        return false; // laid out already
    layout->setCacheEnabled(true);
    return true;
}

void LineColouring::letGo(QPainter& painter, const QTextBlock& block) {
    // The layout lets go of its glyphs at the end of a drawing of its own, unless it keeps them;
    // asked for glyph runs, it keeps them until it is drawn. A drawing of no line lets go of
    // them.
    static const QRectF nowhere(0, -1e9, 1, 1);
    QTextLayout* layout = block.layout();
    layout->setCacheEnabled(false);
    layout->draw(&painter, QPointF(), {}, nowhere);
}

void LineColouring::startDrawing(bool keepGlyphs) {
    m_keepGlyphs = keepGlyphs;
    if (m_shapedFont == m_doc->defaultFont())
        return;
    m_shaped.clear();
    m_shapedFont = m_doc->defaultFont();
}

const LineColouring::Shaped* LineColouring::shapedGlyphs(const QTextBlock& block,
                                                         const QTextLine& line) const {
    const auto found = m_shaped.find(block.blockNumber());
    if (found == m_shaped.end())
        return nullptr;
    const Shaped& s = found->second;
    if (s.length != block.length() || line.x() != s.x || line.y() != s.y ||
        line.naturalTextWidth() != s.width)
        return nullptr;
    return &s;
}

void LineColouring::keepShaped(const QTextBlock& block, const QTextLine& line, const QGlyphRun& run,
                               const std::vector<int>& tabs) {
    if (m_shaped.size() >= kShapedLines)
        m_shaped.clear();
    m_shaped[block.blockNumber()] =
        Shaped{block.length(), line.x(), line.y(), line.naturalTextWidth(), run, tabs};
}

void LineColouring::paletteChanged() {
    const QPalette& palette = m_edit->palette();
    m_text = palette.color(QPalette::Text);
    m_palette = m_colours ? m_colours->colours(palette) : QList<QColor>();
    m_edit->viewport()->update();
}

int LineColouring::startState(int line) {
    if (m_starts.empty())
        m_starts.push_back(m_colours ? m_colours->firstState() : 0);
    if (line < 0 || !m_colours)
        return m_starts.front();
    if (size_t(line) < m_starts.size())
        return m_starts[size_t(line)];
    QTextBlock b = m_doc->findBlockByNumber(int(m_starts.size()) - 1);
    while (b.isValid() && m_starts.size() <= size_t(line)) {
        m_starts.push_back(m_colours->colourLine(m_starts.back(), b.text(), nullptr));
        b = b.next();
    }
    return m_starts[std::min(size_t(line), m_starts.size() - 1)];
}

const LineColouring::Line& LineColouring::scanned(const QTextBlock& block) {
    const int number = block.blockNumber();
    const int start = startState(number);
    const bool last = !block.next().isValid();
    const auto found = m_lines.find(number);
    if (found != m_lines.end() && found->second.start == start && found->second.last == last)
        return found->second;
    if (m_lines.size() > kKeptLines)
        m_lines.clear();
    Line& line = m_lines[number];
    line.start = start;
    line.last = last;
    line.spans.clear();
    const int end = colourLine(start, block, &line.spans);
    if (m_starts.size() == size_t(number) + 1)
        m_starts.push_back(end);
    return line;
}

int LineColouring::colourLine(int start, const QTextBlock& block,
                              std::vector<LineSpan>* spans) const {
    // The page's last line is told so: what ends there may be read otherwise than what a line
    // break follows. Any edit that puts a line after it, or takes the one after it away,
    // touches it, and so scans it again.
    if (!block.next().isValid())
        return m_colours->colourLastLine(start, block.text(), spans);
    return m_colours->colourLine(start, block.text(), spans);
}

void LineColouring::contentsChange(int position, int, int added) {
    const int count = m_doc->blockCount();
    const int moved = count - m_blockCount; // lines added, or taken away when negative
    m_blockCount = count;
    if (!m_colours)
        return;
    const QTextBlock first = m_doc->findBlock(position);
    if (!first.isValid())
        return;
    QTextBlock last = m_doc->findBlock(position + added);
    if (!last.isValid())
        last = m_doc->lastBlock();
    const int from = first.blockNumber();
    const int to = last.blockNumber();
    const int oldTo = to - moved; // the last line the edit touched, as it was numbered before

    // The lines the edit touched are scanned and laid out again; the ones below it keep their
    // text, under numbers moved by the lines it added or took away.
    followEdit(m_lines, from, oldTo, moved);
    followEdit(m_shaped, from, oldTo, moved);
    // The line keeping its layout's glyphs moves with the lines above it; one the edit touched
    // is the first line of the edit now, if it is still there at all.
    if (m_keepingLine > oldTo)
        m_keepingLine += moved;
    else if (m_keepingLine >= from)
        m_keepingLine = from;
    // The caret's line changed within itself, as by a key: the page lays it out again right
    // after this, and the line keeps the glyphs found in doing so for the caret's new place and
    // the drawing that follow, each of which would find them anew. It lets go of them when
    // drawn.
    if (from == to && moved == 0 && m_edit->textCursor().blockNumber() == from)
        keepLayoutOf(from);
    if (m_starts.size() <= size_t(from))
        return; // nothing below was scanned
    if (to - from >= kRescanAtEdit) {
        m_starts.resize(size_t(from) + 1);
        return;
    }
    std::vector<int> starts; // of the lines after from, down to the one after the edit
    int state = m_starts[size_t(from)];
    for (QTextBlock b = first;; b = b.next()) {
        std::vector<LineSpan> spans;
        const int start = state;
        state = colourLine(start, b, &spans);
        if (m_lines.size() < kKeptLines)
            m_lines[b.blockNumber()] = Line{start, !b.next().isValid(), std::move(spans)};
        starts.push_back(state);
        if (b == last)
            break;
    }
    const size_t after = size_t(oldTo) + 1; // the line after the edit, as numbered before
    if (after < m_starts.size() && m_starts[after] == state) {
        // The lines below start as they did: only the edited ones have new states. They are
        // written over the old ones where the line count stayed, which it does for every key
        // typed inside a line: erasing and inserting them would move the states of all the
        // lines below twice, megabytes on a long page, for each key near its top.
        const auto old = m_starts.begin() + from + 1;
        const size_t had = after - size_t(from);
        const size_t kept = std::min(had, starts.size());
        std::copy(starts.begin(), starts.begin() + long(kept), old);
        if (had > kept)
            m_starts.erase(old + long(kept), old + long(had));
        else
            m_starts.insert(old + long(kept), starts.begin() + long(kept), starts.end());
        return;
    }
    m_starts.resize(size_t(from) + 1);
    m_starts.insert(m_starts.end(), starts.begin(), starts.end());
    // The control draws again the line that changed; the ones below it may show other colours.
    QWidget* viewport = m_edit->viewport();
    const int top = m_edit->cursorRect(QTextCursor(last)).top();
    if (top < viewport->height())
        viewport->update(0, std::max(0, top), viewport->width(), viewport->height());
}

void LineColouring::drawBlock(QPainter& painter, const QTextBlock& block, const QPointF& offset,
                              const QList<QTextLayout::FormatRange>& selections, const QRectF& clip,
                              Caret caret) {
    QTextLayout* layout = block.layout();
    layout->setCacheEnabled(false); // whatever it keeps goes with its next drawing
    auto drawCaret = [&] {
        if (caret.position < 0)
            return;
        drawPending(painter); // the caret goes over the text
        layout->drawCursor(&painter, offset, caret.position, caret.width);
    };
    // Text being composed by an input method carries formats of its own: drawn by Qt, plain.
    if (!m_colours || !layout->preeditAreaText().isEmpty() || !layout->formats().isEmpty()) {
        layout->draw(&painter, offset, selections, clip);
        drawCaret();
        return;
    }
    const Line& line = scanned(block);
    const QPointF position = offset + layout->position();
    const QPen pen = painter.pen();
    QString text; // the block's, when a line needs it
    int firstLine = -1, lastLine = -1;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QRectF r = layout->lineAt(i).rect().translated(position);
        if (r.bottom() < clip.top())
            continue;
        if (r.top() > clip.bottom())
            break;
        if (firstLine < 0)
            firstLine = i;
        lastLine = i;
        drawLine(painter, block, i, line, position, clip, text);
    }
    painter.setPen(pen);
    if (!selections.isEmpty() && firstLine >= 0)
        drawPending(painter); // before the selections are drawn over them
    if (selections.isEmpty() || firstLine < 0) {
        // The caret's place is found in the glyphs just taken: Qt's own drawing lays the line
        // out once for its text and again for its caret. The caret's line keeps them, as it
        // does after Qt's drawing, for the key that comes next.
        drawCaret();
        if (caret.position < 0)
            letGo(painter, block);
        return;
    }

    // Selections are drawn by the layout itself, in the stretches they cover: there the text
    // takes the selection's colours, as it would without colours of ours.
    const bool rightToLeft = hasRightToLeft(block.text());
    QRegion area;
    for (const QTextLayout::FormatRange& s : selections) {
        const int sEnd = s.start + s.length;
        const bool fullWidth = s.format.boolProperty(QTextFormat::FullWidthSelection);
        for (int i = firstLine; i <= lastLine; ++i) {
            const QTextLine l = layout->lineAt(i);
            const int lineStart = l.textStart();
            const int lineEnd = lineStart + l.textLength();
            const bool lastInBlock = i == layout->lineCount() - 1;
            if (lineStart > sEnd || lineEnd + (lastInBlock ? 1 : 0) <= s.start)
                continue;
            const QRectF lineRect = l.naturalTextRect().translated(position);
            qreal left = lineRect.left(), right = lineRect.right();
            if (!rightToLeft) {
                left = position.x() + l.cursorToX(std::max(s.start, lineStart));
                right = position.x() + l.cursorToX(std::min(sEnd, lineEnd));
            }
            if (fullWidth) {
                left = clip.left();
                right = clip.right();
            } else if (sEnd > lineEnd && lastInBlock) {
                right = std::max(right, lineRect.right() + lineRect.height() / 4);
            }
            // A pixel more on either side: the layout draws the selection's own edge inside.
            area += QRectF(std::floor(left) - 1, lineRect.top(), right - std::floor(left) + 2,
                           lineRect.height())
                        .toAlignedRect();
        }
    }
    area &= clip.toAlignedRect();
    if (!area.isEmpty()) {
        painter.save();
        painter.setClipRegion(area, Qt::IntersectClip);
        for (const QRect& r : area)
            painter.fillRect(r, m_edit->palette().base());
        layout->draw(&painter, offset, selections, clip);
        painter.restore();
    }
    drawCaret();
    if (area.isEmpty())
        letGo(painter, block);
}

void LineColouring::drawLine(QPainter& painter, const QTextBlock& block, int index,
                             const Line& line, const QPointF& position, const QRectF& clip,
                             QString& text) {
    const QTextLine l = block.layout()->lineAt(index);
    int from = l.textStart();
    int to = from + l.textLength();
    if (to - from > kLongLine) {
        from = std::max(from, l.xToCursor(clip.left() - position.x()) - 2);
        to = std::min(to, l.xToCursor(clip.right() - position.x()) + 2);
    }
    if (to <= from)
        return;
    // The stretches from..to in their colours, by index into m_palette (-1 for plain text);
    // neighbours of one colour are one stretch. Kept from line to line, as the glyphs below:
    // a drawing of a screen would otherwise allocate them anew for each of its lines.
    std::vector<Stretch>& stretches = m_stretches;
    stretches.clear();
    auto add = [&](int start, int end, int colour) {
        if (colour >= 0 && (colour >= m_palette.size() || m_palette[colour] == m_text))
            colour = -1;
        if (!stretches.empty() && stretches.back().colour == colour)
            stretches.back().end = end;
        else
            stretches.push_back({start, end, colour});
    };
    auto s = std::lower_bound(
        line.spans.begin(), line.spans.end(), from,
        [](const LineSpan& span, int at) { return span.start + span.length <= at; });
    int at = from;
    for (; s != line.spans.end() && s->start < to; ++s) {
        const int start = std::max(s->start, from);
        const int end = std::min(s->start + s->length, to);
        if (start > at)
            add(at, start, -1);
        add(start, end, s->colour);
        at = end;
    }
    if (at < to)
        add(at, to, -1);
    if (m_record)
        for (const Stretch& st : stretches)
            m_record->push_back(
                {block.blockNumber(), st.start, st.end - st.start, colourOf(st.colour)});
    // A pen is made only when the colour changes, which on most lines it does a few times.
    auto penFor = [&](int colour) {
        const QColor& c = colourOf(colour);
        if (painter.pen().color() != c)
            painter.setPen(c);
    };

    // Asking the layout for the glyphs of each stretch costs more than drawing them. When every
    // character of the line but its tabs is one glyph of one font, left to right, the glyphs
    // of the whole line are shared out by their order instead; a tab has none.
    const bool single = block.layout()->lineCount() == 1 && to - from == l.textLength();
    const Shaped* shaped = single ? shapedGlyphs(block, l) : nullptr;
    std::vector<int>& tabs = m_tabs;
    tabs.clear();
    QList<QGlyphRun> all;
    bool oneToOne = shaped;
    if (shaped) {
        tabs = shaped->tabs;
    } else {
        all = l.glyphRuns(from, to - from);
        joinRuns(all);
        oneToOne = all.size() == 1;
        if (oneToOne && (single || stretches.size() > 1)) {
            if (text.isNull())
                text = block.text();
            for (int i = from; i < to && oneToOne; ++i) {
                if (text[i] == QLatin1Char('\t'))
                    tabs.push_back(i);
                else
                    oneToOne = text[i].unicode() < 0x300; // no marks, nothing right to left
            }
            oneToOne = oneToOne && all[0].glyphIndexes().size() == to - from - int(tabs.size());
        }
        if (oneToOne && single && m_keepGlyphs)
            keepShaped(block, l, all[0], tabs);
    }
    if (!oneToOne) {
        for (const Stretch& st : stretches) {
            penFor(st.colour);
            const QList<QGlyphRun> runs =
                stretches.size() == 1 ? all : l.glyphRuns(st.start, st.end - st.start);
            for (const QGlyphRun& g : runs)
                painter.drawGlyphRun(position, g);
        }
        return;
    }
    // Each stretch's glyphs wait, at their places in the drawing, with the others of their
    // colour: a pen for every colour of every line costs more than the glyphs' own drawing.
    const QGlyphRun& run = shaped ? shaped->run : all[0];
    if (m_hasPending &&
        (run.rawFont() != m_pendingRun.rawFont() || run.flags() != m_pendingRun.flags()))
        drawPending(painter);
    if (!m_hasPending) {
        m_pendingRun = run;
        m_hasPending = true;
    }
    m_pending.resize(size_t(m_palette.size()) + 1);
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> places = run.positions();
    auto tab = tabs.begin();
    auto glyphAt = [&](int character) { // the glyph of a character, or of the next one
        while (tab != tabs.end() && *tab < character)
            ++tab;
        return character - from - int(tab - tabs.begin());
    };
    for (const Stretch& st : stretches) {
        Glyphs& pending = m_pending[size_t(st.colour + 1)];
        const int first = stretches.size() == 1 ? 0 : glyphAt(st.start);
        const int last = stretches.size() == 1 ? int(glyphs.size()) : glyphAt(st.end);
        pending.indexes.insert(pending.indexes.end(), glyphs.begin() + first,
                               glyphs.begin() + last);
        for (int k = first; k < last; ++k)
            pending.places.push_back(position + places[k]);
    }
}

void LineColouring::drawPending(QPainter& painter) {
    if (!m_hasPending)
        return;
    const QPen pen = painter.pen();
    for (size_t colour = 0; colour < m_pending.size(); ++colour) {
        Glyphs& pending = m_pending[colour];
        if (pending.indexes.empty())
            continue;
        QGlyphRun run = m_pendingRun;
        run.setRawData(pending.indexes.data(), pending.places.data(), int(pending.indexes.size()));
        painter.setPen(colourOf(int(colour) - 1));
        painter.drawGlyphRun(QPointF(), run);
        pending.indexes.clear();
        pending.places.clear();
    }
    painter.setPen(pen);
    m_pendingRun = QGlyphRun();
    m_hasPending = false;
}
