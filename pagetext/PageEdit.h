// The text control of a page. Everything that reaches it from outside the keyboard (paste by
// key, menu or middle button, and drops) comes as MIME data, and the page takes only its plain
// text. Qt 6.4's own text control reads the first of the data's formats without looking
// whether there is one, and an X clipboard that nobody holds hands it data of no format at all:
// a paste on a fresh session would end the program. Files dropped on the page (a file list,
// with or without a text beside it) are never inserted: the page hands them on to be opened.
// Later work on the page's control (line numbers, colouring) belongs here too.
#pragma once

#include <QAbstractTextDocumentLayout>
#include <QPlainTextEdit>
#include <QRectF>
#include <QTextBlock>
#include <memory>
#include <utility>
#include <vector>

class LineColouring;
class LineColours;
class LineGutter;
class LineUnderlining;
class Memo;
class QMenu;
class QMimeData;

// Who sees the keys of a page first (completion, the closing of tags): keyBefore takes a key
// away from the page by returning true; keyAfter sees every key the page went on to handle.
class PageKeys {
public:
    virtual ~PageKeys() = default;
    virtual bool keyBefore(QKeyEvent* event) = 0;
    virtual void keyAfter(QKeyEvent* event) = 0;
};

class PageEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit PageEdit(QWidget* parent = nullptr);
    ~PageEdit() override;

    // The control as every editing routine sees it: the one way into its text.
    Memo& memo() const { return *m_memo; }

    // Whether source carries plain text (a format text/plain, with or without a charset).
    // Data of no format, an image, a file list or rich text alone carry none.
    static bool hasPlainText(const QMimeData* source);
    // The text a paste or drop of source puts into the page; empty when it carries none.
    static QString plainText(const QMimeData* source);
    // The local paths of the file: URLs in source's file list, in its order; empty when it
    // lists none. Other URLs (a link dragged from a browser) are no files.
    static QStringList droppedFiles(const QMimeData* source);

    // Whether the line numbers of the visible lines stand in a margin at the page's left.
    bool lineNumbers() const { return m_gutter != nullptr; }
    void setLineNumbers(bool shown);
    // Colours the lines as colours says, or shows plain text when it is nullptr. Display only:
    // the text, the undo steps and the changed flag stay as they are. colours must outlive
    // the control or be replaced first.
    void setLineColours(const LineColours* colours);
    // The colouring of the lines, for tests; nullptr while none was ever set.
    LineColouring* lineColouring() const { return m_colouring.get(); }
    // The wavy underlines drawn under stretches of lines (display only, as the colours).
    LineUnderlining& underlining();
    // The first and last line (from 0) the page shows now, in part or whole.
    std::pair<int, int> linesInView() const;
    // The first alone, found at once.
    int firstLineInView() const;

    // A stretch of text as it stands on the screen, in viewport coordinates: for tests that
    // look for what is drawn there.
    QRect lineRect(int line, int start, int length) const;

    // keys sees the page's keys from now on; nullptr for nobody. keys must outlive the page
    // or be replaced first.
    void setKeyHook(PageKeys* keys) { m_keys = keys; }
    // A background behind each stretch [first, second) of the document (Qt's positions), drawn
    // under the text like the colours: a tag and its partner. Display only, within one line
    // each, and dropped at the next change of the text.
    void setTagMarks(std::vector<std::pair<int, int>> marks);
    const std::vector<std::pair<int, int>>& tagMarks() const { return m_tagMarks; }

signals:
    // Files were dropped on the page; it took nothing of the drop into its text.
    void filesDropped(const QStringList& paths);
    // The page's context menu is about to be shown for the character at column of line (under
    // the mouse, or the caret's for the menu key): items may be added to it.
    void contextMenuAbout(QMenu* menu, int line, int column);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The gutter reads where the page has laid out its lines and sets the page's margin.
    friend class LineGutter;

    // One block of paintEvent: its selections and cursor as QPlainTextEdit draws them.
    void drawBlock(QPainter& painter, const QTextBlock& block, const QPointF& offset,
                   const QAbstractTextDocumentLayout::PaintContext& context, const QRect& clip);

    void drawTagMarks(QPainter& painter);

    Memo* m_memo;                   // a child
    bool m_dragOpens = false;       // the drag over the page carries files
    LineGutter* m_gutter = nullptr; // a child; none while the numbers are off
    std::unique_ptr<LineColouring> m_colouring;
    std::unique_ptr<LineUnderlining> m_underlining;
    PageKeys* m_keys = nullptr;
    std::vector<std::pair<int, int>> m_tagMarks;
    // The blocks one drawing draws, for their underlines; valid during it only.
    std::vector<std::pair<QTextBlock, QRectF>> m_drawnBlocks;
};
