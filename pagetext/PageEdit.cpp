/*
 * Lets the user edit a page as plain text, open files by dropping them on it, and see its lines
 * numbered, coloured, marked and underlined. Only real text is pasted in, while dropped local
 * files are handed on through a signal. Painting has two paths: without colours the base class
 * draws the text, and with them paintEvent walks the visible blocks and drawBlock works out the
 * selections and caret that LineColouring draws. Marks go under the text and underlines over it on
 * both paths. The gutter, the colouring and the underlining are made when first wanted, so each
 * use checks for them.
 */
#include "PageEdit.h"

#include "LineColouring.h"
#include "LineGutter.h"
#include "LineUnderlining.h"
#include "Memo.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QUrl>

PageEdit::PageEdit(QWidget* parent) : QPlainTextEdit(parent), m_memo(new Memo(this)) {
    // Marks stand on places of the text as it was: any change lets them go.
    connect(document(), &QTextDocument::contentsChange, this, [this] {
        if (m_tagMarks.empty())
            return;
        m_tagMarks.clear();
        viewport()->update();
    });
}

// Members go before the base class, so the colouring and the underlining are deleted while the
// text control and its document still exist. Deleting them needs their full types, which are
// included here.
PageEdit::~PageEdit() = default;

bool PageEdit::hasPlainText(const QMimeData* source) {
    if (!source)
        return false;
    // Only the format names are read, which fetches no data from the source. The second test lets
    // in a type with parameters, such as text/plain;charset=utf-8, without also accepting longer
    // type names that merely begin with text/plain.
    const QStringList formats = source->formats();
    for (const QString& f : formats)
        if (f == QLatin1String("text/plain") || f.startsWith(QLatin1String("text/plain;")))
            return true;
    return false;
}

QString PageEdit::plainText(const QMimeData* source) {
    // QMimeData::text() would also turn a file list into text; a page takes only real text.
    return hasPlainText(source) ? source->text() : QString();
}

bool PageEdit::canInsertFromMimeData(const QMimeData* source) const {
    // Asked on every move of a drag: the formats are enough, the data is fetched on the drop.
    return hasPlainText(source);
}

void PageEdit::insertFromMimeData(const QMimeData* source) {
    const QString text = plainText(source);
    // Nothing to paste leaves the selection as it is.
    if (text.isEmpty())
        return;
    // Replaces the selection if there is one. Both a paste and a drop of text come through here.
    insertPlainText(text);
    ensureCursorVisible();
}

// Gives the local paths in the order of the source and leaves out other URLs: two files and a web
// link give two paths. An empty list means that the drag is treated as text.
QStringList PageEdit::droppedFiles(const QMimeData* source) {
    QStringList paths;
    if (!source || !source->hasUrls())
        return paths;
    const QList<QUrl> urls = source->urls();
    for (const QUrl& url : urls)
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths << url.toLocalFile();
    return paths;
}

void PageEdit::dragEnterEvent(QDragEnterEvent* event) {
    // Decided once as the drag enters and remembered, so that the moves need not go through the
    // URLs again. A drag offering both files and text counts as files.
    m_dragOpens = !droppedFiles(event->mimeData()).isEmpty();
    if (!m_dragOpens) {
        QPlainTextEdit::dragEnterEvent(event);
        return;
    }
    // A copy, never a move: a file manager would delete a file it believes moved.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void PageEdit::dragMoveEvent(QDragMoveEvent* event) {
    if (!m_dragOpens) {
        QPlainTextEdit::dragMoveEvent(event);
        return;
    }
    // Each move event arrives with an action of its own, so the copy has to be chosen again every
    // time.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void PageEdit::dragLeaveEvent(QDragLeaveEvent* event) {
    m_dragOpens = false;
    QPlainTextEdit::dragLeaveEvent(event);
}

void PageEdit::dropEvent(QDropEvent* event) {
    m_dragOpens = false;
    // The files are read from the drop itself, not taken from m_dragOpens, which is already
    // cleared so that neither way out leaves it set for the next drag.
    const QStringList files = droppedFiles(event->mimeData());
    if (files.isEmpty()) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit filesDropped(files);
}

// Asking for the state already in place does nothing; otherwise a second gutter would be made and
// the pointer to the first one lost.
void PageEdit::setLineNumbers(bool shown) {
    if (shown == lineNumbers())
        return;
    if (shown) {
        m_gutter = new LineGutter(this);
        return;
    }
    // Gone with its connections: a page without numbers pays nothing for them.
    delete m_gutter;
    m_gutter = nullptr;
    setViewportMargins(0, 0, 0, 0);
}

// The colouring object stays once it is made, even when colours is null. That is why paintEvent
// asks for its colours() as well as for the object.
void PageEdit::setLineColours(const LineColours* colours) {
    if (!m_colouring)
        m_colouring = std::make_unique<LineColouring>(this);
    m_colouring->setColours(colours);
}

// A key that keyBefore answers with true stops here: neither the base class nor keyAfter gets it.
// For other keys keyAfter runs once the base class has handled the key, so it finds the text and
// caret as they are afterwards.
void PageEdit::keyPressEvent(QKeyEvent* event) {
    if (m_keys && m_keys->keyBefore(event))
        return;
    QPlainTextEdit::keyPressEvent(event);
    if (m_keys)
        m_keys->keyAfter(event);
}

// Each pair is a start and an end, the end not included, in positions of Qt's document, where a
// line break is one character. Set marks after an edit, not before it, since any change of the
// text clears them. Setting the same marks again causes no repaint.
void PageEdit::setTagMarks(std::vector<std::pair<int, int>> marks) {
    if (marks == m_tagMarks)
        return;
    m_tagMarks = std::move(marks);
    viewport()->update();
}

// The marks go under the text, as a block's background would: the text's own drawing follows.
void PageEdit::drawTagMarks(QPainter& painter) {
    if (m_tagMarks.empty())
        return;
    // Mixes seven parts of the base colour with three of the highlight, channel by channel, so the
    // mark follows the palette: 1.0 in the base and 0.0 in the highlight give 0.7.
    const QColor mark = [this] {
        const QColor base = palette().color(QPalette::Base);
        const QColor high = palette().color(QPalette::Highlight);
        const float t = 0.3f;
        return QColor::fromRgbF(base.redF() * (1 - t) + high.redF() * t,
                                base.greenF() * (1 - t) + high.greenF() * t,
                                base.blueF() * (1 - t) + high.blueF() * t);
    }();
    const QPointF offset = contentOffset();
    const QRect visible = viewport()->rect();
    for (const auto& [from, to] : m_tagMarks) {
        const QTextBlock block = document()->findBlock(from);
        if (!block.isValid() || !block.isVisible() || !block.layout())
            continue;
        const QRectF r = blockBoundingRect(block).translated(offset);
        if (r.bottom() < visible.top() || r.top() > visible.bottom())
            continue;
        const QTextLayout* layout = block.layout();
        const int start = from - block.position();
        // The block's length counts its line break, which the mark leaves out. In a block at 100
        // with length 21, a mark from 115 to 130 becomes 15 to 20, so it also ends with the block
        // in which it starts.
        const int end = std::min(to - block.position(), block.length() - 1);
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            // A wrapped block has several lines, and each takes its own share of the mark: 10 to
            // 15 over lines starting at 0 and 12 gives 10 to 12, then 12 to 15. Lines without a
            // share are skipped.
            const int a = std::max(start, line.textStart());
            const int b = std::min(end, line.textStart() + line.textLength());
            if (a >= b)
                continue;
            // In right-to-left text the later position lies further left, hence the smaller x and
            // the absolute width below.
            const qreal x1 = line.cursorToX(a);
            const qreal x2 = line.cursorToX(b);
            painter.fillRect(QRectF(r.left() + std::min(x1, x2), r.top() + line.y(),
                                    std::abs(x2 - x1), line.height()),
                             mark);
        }
    }
}

// QPlainTextEdit's own drawing of the page, with each block's text drawn in its colours.
void PageEdit::paintEvent(QPaintEvent* event) {
    // An empty page with a placeholder also goes to the base class, which is what draws the
    // placeholder.
    if (!m_colouring || !m_colouring->colours() ||
        (!placeholderText().isEmpty() && document()->isEmpty())) {
        if (!m_tagMarks.empty()) {
            // This painter must end before the base class opens its own, as a widget takes only
            // one active painter at a time; the inner scope sees to that.
            QPainter under(viewport());
            under.setClipRect(event->rect());
            drawTagMarks(under);
        }
        QPlainTextEdit::paintEvent(event);
        if (m_underlining && m_underlining->any()) {
            QPainter painter(viewport());
            m_underlining->draw(painter, firstVisibleBlock(), contentOffset(), event->rect());
        }
        return;
    }
    QPainter painter(viewport());
    QPointF offset(contentOffset());
    QRect er = event->rect();
    const QRect viewportRect = viewport()->rect();
    // Lines drawn in a part of the page (a key, the caret, a line scrolled in) are likely to be
    // drawn again as they are, and keep their glyphs; a whole new screen's are likely not to.
    m_colouring->startDrawing(er.height() <= viewportRect.height() / 2);
    const qreal maximumWidth = document()->documentLayout()->documentSize().width();
    painter.setBrushOrigin(offset);
    // The right margin stays clear of selections that reach the end of a line.
    const int maxX = int(offset.x() + std::max(qreal(viewportRect.width()), maximumWidth) -
                         document()->documentMargin() + cursorWidth());
    // With an offset of 0, a view 800 wide, a narrower document, a margin of 4 and a caret of 1,
    // drawing stops at 797.
    er.setRight(std::min(er.right(), maxX));
    painter.setClipRect(er);
    drawTagMarks(painter);
    const QAbstractTextDocumentLayout::PaintContext context = getPaintContext();
    painter.setPen(context.palette.text().color());

    QTextBlock block = firstVisibleBlock();
    const bool underlined = m_underlining && m_underlining->any();
    if (underlined)
        m_underlining->startDrawing();
    m_drawnBlocks.clear();
    while (block.isValid()) {
        // Has to come before blockBoundingRect, which lays out a block that has no lines yet. The
        // answer is kept so that a block laid out now but not drawn can be let go below.
        const bool laidOutNow = LineColouring::keepLaidOutGlyphs(block);
        const QRectF r = blockBoundingRect(block).translated(offset);
        if (block.isVisible() && r.bottom() >= er.top() && r.top() <= er.bottom()) {
            if (underlined) {
                m_underlining->place(block);
                m_drawnBlocks.push_back({block, r});
            }
            drawBlock(painter, block, offset, context, er);
        } else if (laidOutNow)
            LineColouring::letGo(painter, block);
        // Block rectangles start at 0, so this running offset is what places them: with blocks 20
        // high and a start at 0, the third is drawn at 40. It must grow for blocks outside the
        // painted area too.
        offset.ry() += r.height();
        // Leaving here keeps block valid, and the background fill after the loop relies on that:
        // only an invalid block means that the page ended within the view.
        if (block.isVisible() && offset.y() > viewportRect.height())
            break;
        block = block.next();
    }
    m_colouring->drawPending(painter);
    // Over the glyphs, for the lines just drawn.
    if (underlined)
        m_underlining->drawBlocks(painter, m_drawnBlocks);
    m_drawnBlocks.clear(); // no block is kept past the drawing, whatever edit comes next
    if (backgroundVisible() && !block.isValid() && offset.y() <= er.bottom() &&
        (centerOnScroll() || verticalScrollBar()->maximum() == verticalScrollBar()->minimum()))
        painter.fillRect(QRect(QPoint(er.left(), int(offset.y())), er.bottomRight()),
                         palette().window());
}

void PageEdit::drawBlock(QPainter& painter, const QTextBlock& block, const QPointF& offset,
                         const QAbstractTextDocumentLayout::PaintContext& context,
                         const QRect& clip) {
    QTextLayout* layout = block.layout();
    const int position = block.position();
    const int length = block.length();
    QList<QTextLayout::FormatRange> selections;
    for (const QAbstractTextDocumentLayout::Selection& range : context.selections) {
        const int start = range.cursor.selectionStart() - position;
        const int end = range.cursor.selectionEnd() - position;
        // Positions are relative to the block and not clipped to it: for a block at 100, a
        // selection from 95 to 110 is passed on as start -5 and length 15.
        if (start < length && end > 0 && end > start) {
            selections.append({start, end - start, range.format});
        } else if (!range.cursor.hasSelection() &&
                   range.format.hasProperty(QTextFormat::FullWidthSelection) &&
                   block.contains(range.cursor.position())) {
            // A whole line is marked by any position in it.
            const QTextLine l = layout->lineForTextPosition(range.cursor.position() - position);
            QTextLayout::FormatRange o{l.textStart(), l.textLength(), range.format};
            if (o.start + o.length == length - 1)
                ++o.length; // its line break too
            selections.append(o);
        }
    }
    const bool editable = !isReadOnly();
    // The block's last position, before its line break, still counts as its own, while the next
    // one belongs to the following block, so the caret is drawn in one block only.
    const bool drawCursor = (editable || (textInteractionFlags() & Qt::TextSelectableByKeyboard)) &&
                            context.cursorPosition >= position &&
                            context.cursorPosition < position + length;
    bool cursorAsBlock = drawCursor && overwriteMode();
    if (cursorAsBlock) {
        // On the line break there is no character to cover, so overwrite mode falls back to the
        // thin caret.
        if (context.cursorPosition == position + length - 1) {
            cursorAsBlock = false;
        } else {
            QTextLayout::FormatRange o;
            o.start = context.cursorPosition - position;
            o.length = 1;
            o.format.setForeground(palette().base());
            o.format.setBackground(palette().text());
            selections.append(o);
        }
    }
    // Position -1 stands for no caret in this block.
    LineColouring::Caret caret{-1, 1};
    if ((drawCursor && !cursorAsBlock) ||
        (editable && context.cursorPosition < -1 && !layout->preeditAreaText().isEmpty())) {
        // Below -1 the context gives a caret inside text still being composed by an input method,
        // counted down from -2: with that text at 10, a value of -5 gives 10 - (-3) = 13.
        caret.position = context.cursorPosition < -1
                             ? layout->preeditAreaPosition() - (context.cursorPosition + 2)
                             : context.cursorPosition - position;
        caret.width = cursorWidth();
    }
    m_colouring->drawBlock(painter, block, offset, selections, clip, caret);
}

void PageEdit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange && m_colouring)
        m_colouring->paletteChanged();
    QPlainTextEdit::changeEvent(event);
}

LineUnderlining& PageEdit::underlining() {
    if (!m_underlining)
        m_underlining = std::make_unique<LineUnderlining>(this);
    return *m_underlining;
}

int PageEdit::firstLineInView() const {
    return std::max(firstVisibleBlock().blockNumber(), 0);
}

// Walks down from the first visible block, adding up heights, and counts lines that are partly in
// view. With a view 100 high and lines of 40 starting at -10, the tops -10, 30 and 70 give three
// lines. Without a valid block both numbers are 0.
std::pair<int, int> PageEdit::linesInView() const {
    QTextBlock block = firstVisibleBlock();
    const int first = block.blockNumber();
    int last = first;
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    const int height = viewport()->height();
    for (; block.isValid() && top <= height; block = block.next()) {
        last = block.blockNumber();
        top += blockBoundingRect(block).height();
    }
    return {std::max(first, 0), std::max(last, 0)};
}

// Gives viewport coordinates, measured on the one wrapped line that holds start, a position within
// the block. The rectangle is null when the line does not exist or has not been laid out.
QRect PageEdit::lineRect(int line, int start, int length) const {
    const QTextBlock block = document()->findBlockByNumber(line);
    if (!block.isValid() || !block.layout() || block.layout()->lineCount() == 0)
        return QRect();
    const QTextLine l = block.layout()->lineForTextPosition(start);
    if (!l.isValid())
        return QRect();
    const QRectF r = blockBoundingGeometry(block).translated(contentOffset());
    const qreal x1 = r.left() + l.cursorToX(start);
    const qreal x2 = r.left() + l.cursorToX(start + length);
    return QRectF(x1, r.top() + l.y(), x2 - x1, l.height()).toAlignedRect();
}

void PageEdit::contextMenuEvent(QContextMenuEvent* event) {
    // With the mouse the menu concerns the place clicked, found without moving the caret; opened
    // from the keyboard it concerns the caret.
    const QTextCursor at = event->reason() == QContextMenuEvent::Mouse
                               ? cursorForPosition(event->pos())
                               : textCursor();
    std::unique_ptr<QMenu> menu(createStandardContextMenu(event->pos()));
    // Sent before the menu is shown, so that a directly connected receiver can still change it.
    // The menu is deleted when this function ends, so receivers must not keep the pointer.
    emit contextMenuAbout(menu.get(), at.blockNumber(), at.positionInBlock());
    menu->exec(event->globalPos());
}
