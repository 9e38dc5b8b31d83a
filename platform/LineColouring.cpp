#include "LineColouring.h"

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextDocument>
#include <algorithm>
#include <climits>

namespace {

// A line longer than this is coloured only around the stretch that shows: a minified page's
// one line of a megabyte, formatted whole, takes many times as long to lay out as plain text.
constexpr int kLongLine = 8000;
constexpr int kWindowMargin = 3000;
// The user state of a line whose layout carries colours of ours; other lines keep Qt's -1.
constexpr int kColoured = 0x636f6c;
// An edit recolours at once this many of the lines it touched, the ones that show; lines
// further down are put right when they are drawn.
constexpr int kRecolourAtEdit = 200;
constexpr size_t kKeptLines = 4000;

} // namespace

LineColouring::LineColouring(QPlainTextEdit* edit, BlockTop blockTop)
    : m_edit(edit), m_doc(edit->document()), m_blockTop(std::move(blockTop)) {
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
    clearAll();
    m_colours = colours;
    m_starts.clear();
    m_lines.clear();
    paletteChanged();
}

void LineColouring::paletteChanged() {
    m_formats.clear();
    if (m_colours) {
        const QPalette& palette = m_edit->palette();
        const QColor text = palette.color(QPalette::Text);
        const QList<QColor> colours = m_colours->colours(palette);
        for (const QColor& c : colours) {
            QTextCharFormat f;
            // Plain text needs no format of its own: fewer formats, less to lay out.
            if (c != text)
                f.setForeground(c);
            m_formats << f;
        }
    }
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

LineColouring::Line& LineColouring::scanned(const QTextBlock& block) {
    const int number = block.blockNumber();
    const int start = startState(number);
    const auto found = m_lines.find(number);
    if (found != m_lines.end() && found->second.start == start)
        return found->second;
    if (m_lines.size() > kKeptLines)
        m_lines.clear();
    Line& line = m_lines[number];
    line.start = start;
    line.spans.clear();
    const int end = m_colours->colourLine(start, block.text(), &line.spans);
    if (m_starts.size() == size_t(number) + 1)
        m_starts.push_back(end);
    return line;
}

void LineColouring::contentsChange(int position, int, int added) {
    if (!m_colours)
        return;
    const QTextBlock first = m_doc->findBlock(position);
    if (!first.isValid())
        return;
    // What the lines above the edited one start in has not changed.
    const int number = first.blockNumber();
    if (m_starts.size() > size_t(number) + 1)
        m_starts.resize(size_t(number) + 1);
    int windowFrom = 0, windowTo = 0;
    const auto kept = m_lines.find(number);
    if (kept != m_lines.end()) {
        windowFrom = kept->second.windowFrom;
        windowTo = kept->second.windowTo;
    }
    m_lines.erase(m_lines.lower_bound(number), m_lines.end());
    // The document lays the edited lines out again right after this; coloured now, each is
    // laid out once and not a second time when it is drawn.
    const QTextBlock last = m_doc->findBlock(position + added);
    m_inChange = true;
    int budget = kRecolourAtEdit;
    for (QTextBlock b = first; b.isValid() && budget-- > 0; b = b.next()) {
        if (b.userState() == kColoured) {
            Line& line = scanned(b);
            line.windowFrom = b == first ? windowFrom : 0;
            line.windowTo = b == first ? windowTo : 0;
            if (line.windowTo == 0)
                placeWindow(b, line);
            apply(b, formatsOf(line));
        }
        if (b == last)
            break;
    }
    m_inChange = false;
}

void LineColouring::placeWindow(const QTextBlock& block, Line& line) {
    if (block.length() <= kLongLine) {
        line.windowFrom = 0;
        line.windowTo = INT_MAX;
        return;
    }
    QTextLayout* layout = block.layout();
    int from = INT_MAX, to = -1;
    if (!m_inChange && layout->lineCount() > 0) {
        const qreal top = m_blockTop(block);
        const int left = m_edit->horizontalScrollBar()->value();
        const int width = m_edit->viewport()->width();
        const int height = m_edit->viewport()->height();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine l = layout->lineAt(i);
            const qreal y = top + l.y();
            if (y + l.height() < 0 || y > height)
                continue;
            from = std::min(from, l.xToCursor(left));
            to = std::max(to, l.xToCursor(left + width));
        }
    }
    if (to < 0) {
        // Not laid out yet, or not on screen: its start, or what was coloured before.
        if (line.windowTo == 0) {
            line.windowFrom = 0;
            line.windowTo = 2 * kWindowMargin;
        }
        return;
    }
    if (line.windowTo > 0 && from >= line.windowFrom && to <= line.windowTo)
        return;
    line.windowFrom = std::max(0, from - kWindowMargin);
    line.windowTo = to + kWindowMargin;
}

QList<QTextLayout::FormatRange> LineColouring::formatsOf(const Line& line) const {
    QList<QTextLayout::FormatRange> formats;
    auto s = std::lower_bound(
        line.spans.begin(), line.spans.end(), line.windowFrom,
        [](const LineSpan& span, int from) { return span.start + span.length <= from; });
    for (; s != line.spans.end() && s->start < line.windowTo; ++s) {
        if (s->colour < 0 || s->colour >= m_formats.size() ||
            !m_formats[s->colour].hasProperty(QTextFormat::ForegroundBrush))
            continue;
        const int from = std::max(s->start, line.windowFrom);
        const int to = std::min(s->start + s->length, line.windowTo);
        formats.append({from, to - from, m_formats[s->colour]});
    }
    return formats;
}

bool LineColouring::apply(const QTextBlock& block, const QList<QTextLayout::FormatRange>& formats) {
    QTextLayout* layout = block.layout();
    if (layout->formats() == formats)
        return false;
    layout->setFormats(formats);
    QTextBlock(block).setUserState(formats.isEmpty() ? -1 : kColoured);
    if (!m_inChange) {
        // Setting formats leaves the line marked as changed, to be reported with the next edit
        // as if its text had changed. The document hears of it now, lays the line out again, and
        // tells nobody: the text is what it was.
        const QSignalBlocker quietText(m_doc);
        const QSignalBlocker quietLayout(m_doc->documentLayout());
        m_doc->markContentsDirty(block.position(), block.length());
    }
    return true;
}

void LineColouring::colourLines(const QTextBlock& first, int count) {
    if (!m_colours)
        return;
    QTextBlock b = first;
    for (int i = 0; b.isValid() && i < count; ++i, b = b.next()) {
        Line& line = scanned(b);
        placeWindow(b, line);
        apply(b, formatsOf(line));
    }
}

void LineColouring::clearAll() {
    if (!m_colours)
        return;
    int from = -1, to = -1;
    for (QTextBlock b = m_doc->begin(); b.isValid(); b = b.next()) {
        if (b.userState() != kColoured)
            continue;
        b.layout()->clearFormats();
        b.setUserState(-1);
        if (from < 0)
            from = b.position();
        to = b.position() + b.length();
    }
    if (from >= 0) {
        const QSignalBlocker quietText(m_doc);
        const QSignalBlocker quietLayout(m_doc->documentLayout());
        m_doc->markContentsDirty(from, to - from);
    }
    m_edit->viewport()->update();
}
