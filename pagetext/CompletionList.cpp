/*
 * Fills a list with one row per entry, in the order given, so the row that chosen reports is an
 * index into the entries last shown. Size and place are worked out only in showEntries, from the
 * caret as it stands then; a caret that moves later needs another call.
 */
#include "CompletionList.h"

#include <QPlainTextEdit>
#include <QScrollBar>

namespace {
constexpr int kRowsShown = 8;
} // namespace

CompletionList::CompletionList(QPlainTextEdit* page) : QListWidget(page), m_page(page) {
    setObjectName(QStringLiteral("CompletionList"));
    setFocusPolicy(Qt::NoFocus);
    // The viewport and the scroll bar are widgets with focus policies of their own; a click on
    // either could otherwise take the keyboard from the page.
    viewport()->setFocusPolicy(Qt::NoFocus);
    verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setFrameShape(QFrame::Box);
    hide();
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit chosen(row(item)); });
}

void CompletionList::showEntries(const std::vector<Entry>& entries) {
    clear();
    if (entries.empty()) {
        hide();
        return;
    }
    for (const Entry& e : entries) {
        QString text = e.label;
        if (!e.detail.isEmpty())
            text += QStringLiteral("    ") + e.detail;
        addItem(text);
    }
    setCurrentRow(0);
    place();
    show();
    raise();
}

void CompletionList::moveCurrent(int rows) {
    if (count() == 0)
        return;
    // With 5 rows and row 3 current, a move by 8 stops at row 4.
    setCurrentRow(qBound(0, currentRow() + rows, count() - 1));
    scrollToItem(currentItem());
}

QStringList CompletionList::labels() const {
    QStringList out;
    for (int i = 0; i < count(); ++i)
        out << item(i)->text();
    return out;
}

void CompletionList::place() {
    const QFontMetrics fm(font());
    int width = 0;
    // Measuring stops after 200 rows to bound the work on a long list; a wider entry further on
    // does not widen it.
    for (int i = 0; i < count() && i < 200; ++i)
        width = std::max(width, fm.horizontalAdvance(item(i)->text()));
    const int rowHeight = std::max(sizeHintForRow(0), fm.height());
    const int rows = std::min(count(), kRowsShown);
    const int frame = 2 * frameWidth();
    const int scroll = count() > rows ? verticalScrollBar()->sizeHint().width() : 0;
    const QRect area = m_page->rect();
    const QSize size(std::min(width + frame + scroll + 2 * fm.averageCharWidth(), area.width()),
                     std::min(rows * rowHeight + frame, area.height()));
    // The caret's line, in the page's coordinates.
    const QRect caret = m_page->cursorRect().translated(m_page->viewport()->pos());
    int y = caret.bottom() + 1;
    // With a page area from 0 to 299, a caret line from 280 to 295 and a list 100 high, 296 + 100
    // passes the bottom and 280 - 100 fits, so the list starts at 180. With room on neither side
    // it stays below.
    if (y + size.height() > area.bottom() && caret.top() - size.height() >= area.top())
        y = caret.top() - size.height();
    const int x =
        std::clamp(caret.left(), area.left(), std::max(area.left(), area.right() - size.width()));
    setGeometry(QRect(QPoint(x, y), size));
}
