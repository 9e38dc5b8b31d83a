// The page's text control as every editing routine sees it: positions are characters from 0
// with each line break counted as the two characters CR LF, a selection is a start and a
// length, and each programmatic edit is one undo step. Qt stores a line break as one
// character; the conversion lives here and nowhere else.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTextCursor>
#include <functional>

class DocumentSnapshot;
class QPlainTextEdit;
class QTextDocument;

class Memo : public QObject {
    Q_OBJECT
public:
    // Works on edit, which must outlive it (the memo is made a child of the edit).
    explicit Memo(QPlainTextEdit* edit);

    // The whole page, line breaks as CR LF. It is made from the document when first asked
    // for and kept while the page stays unchanged, so that searching again costs no copy; the
    // first change drops it, so that typing never pays for the length of the page.
    QString text() const;
    int length() const;
    // The whole page read straight through, without a copy of it: take is given its pieces in
    // order, each line break as U+2029 (or, while the page text is kept, as CR LF). A piece is
    // valid during its call only, and the page must not change meanwhile.
    void readPieces(const std::function<void(QStringView)>& take) const;
    // Text holding every character of the page and perhaps more, read as readPieces is: what
    // the text control stores of every text it was given, text since deleted too, in no order.
    // A quick first look at which characters the page may hold; without a look into the
    // control's store, the page itself.
    void readStore(const std::function<void(QStringView)>& take) const;

    // The page's characters [start, start + count), clipped to the page, line breaks as CR LF;
    // read from the document, without making the whole page's text.
    QString slice(int start, int count) const;

    // The page's beginning, line breaks as CR LF: at least its first chars characters, or the
    // whole page when it is shorter, read without making the page text.
    QString head(int chars) const;

    // A copy of the page read a little at a time while it stays in use, which is parent's to
    // delete; and the whole page at once as the copy would give it.
    DocumentSnapshot* newSnapshot(QObject* parent) const;
    QStringList piecesNow() const;

    // Replaces the whole text (line breaks may be CR LF, CR or LF); clears the undo history.
    // The text is not kept: the document holds the page from then on.
    void setText(const QString& text);

    int selStart() const;
    int selLength() const;
    void setSelection(int start, int length);
    void setCaret(int pos) { setSelection(pos, 0); }
    QString selectedText() const;

    // Replaces the selection by text (inserted at the caret when nothing is selected); the
    // caret ends after it, nothing selected. One undo step of its own (never joined to the
    // typing before it) unless inside an EditGroup.
    void replaceSelection(const QString& text);

    // Replaces the page's characters [start, start + length) by text, leaving the caret and the
    // selection on the characters they were on; a caret at start stays before the new text.
    // One undo step of its own (never joined to the typing before it) unless inside an
    // EditGroup.
    void replaceRange(int start, int length, const QString& text);

    bool modified() const;
    void setModified(bool modified);

    // A number that every change of the text changes.
    int revision() const;

    // The caret's line, and its column in that line: page positions from the line's start.
    int caretLine() const;
    int caretColumn() const;

    int lineCount() const;
    QString line(int n) const;
    int lineOfPos(int pos) const;
    int lineStart(int n) const; // page position of line n's first character

    void scrollToCaret();

    // Joins every edit made while it lives into one undo step. The caret and selection set
    // meanwhile are the memo's alone (selStart and the rest read them) and reach the text
    // control when the group ends, and so does scrollToCaret.
    class EditGroup {
    public:
        explicit EditGroup(Memo& memo);
        ~EditGroup();
        EditGroup(const EditGroup&) = delete;
        EditGroup& operator=(const EditGroup&) = delete;

    private:
        Memo& m_memo;
    };

    // Leaves the page's view where it is while it lives: a change that is no move of the
    // user's does not scroll.
    class KeptView {
    public:
        explicit KeptView(Memo& memo);
        ~KeptView();
        KeptView(const KeptView&) = delete;
        KeptView& operator=(const KeptView&) = delete;

    private:
        Memo& m_memo;
        int m_h, m_v;
    };

    // Page position <-> position in Qt's document.
    int toDocPos(int pagePos) const;
    int toPagePos(int docPos) const;

    // Line breaks of any kind to Qt's one-character break, and back. toPageText works in
    // place when docText is not shared, so the page is then held once, not twice.
    static QString toDocText(QString pageText);
    static QString toPageText(QString docText);
    // Pieces as readPieces, newSnapshot or piecesNow give them, each made page text in place:
    // for a copy of the page written on another thread.
    static QStringList toPageText(QStringList pieces);

signals:
    // The caret moved, or the selection changed.
    void caretMoved();
    // The text changed from page position from on: typed, pasted, undone, or changed here.
    void changed(int from);
    // The changed flag was set (true) or cleared.
    void modifiedChanged(bool modified);

private:
    void dropText();
    QTextDocument* doc() const;
    // The caret and selection: the control's own, or inside an EditGroup one kept here that
    // reaches the control when the group ends.
    QTextCursor cursor() const;
    void setCursor(const QTextCursor& c);

    QPlainTextEdit* m_edit;
    mutable QString m_text;
    mutable bool m_textValid = false;
    int m_groupDepth = 0;
    QTextCursor m_groupCursor;
    bool m_scrollAfterGroup = false;
};
