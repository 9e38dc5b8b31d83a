// TMDIEdit: the window of one open page. It loads and saves its file, asks before changes are
// lost, carries its own File, Edit, Search and HTML menus, and offers the insertion operations
// through which everything the editor writes on the user's behalf reaches the page.
#pragma once

#include "PageDisplay.h"
#include "PageFile.h"

#include <QStringList>
#include <QWidget>

class QAction;
class QMenu;
class QPlainTextEdit;
class Memo;
class PageCheck;
class TFindDialog;
class TReplaceDialog;
enum class Answer;

class TMDIEdit : public QWidget {
    Q_OBJECT
public:
    // The window reaches the frame's commands through MDIMain. Giving the window the keyboard
    // focus (setFocus) gives it to the page.
    explicit TMDIEdit(QWidget* parent = nullptr);
    ~TMDIEdit() override;

    // The full path of the page's file; empty for a page never saved.
    QString filePath() const { return FilePath; }
    QString caption() const { return windowTitle(); }
    // The menus that take the place of the frame's File menu while this window is active.
    QList<QMenu*> menus() const { return MainMenu; }
    // The page's text control as the editing routines see it.
    Memo& page() const { return *memo; }
    // The checking of the page: its messages, underlines and the status line's counts.
    PageCheck& check() const { return *m_check; }

    // Starts the page of File > New: lines, each followed by CR LF, with the caret at caret.
    // The page counts as changed, never saved, but the skeleton is no edit to take back.
    void startPage(const QStringList& lines, int caret);

    // Reads the file into the page. Raises EFOpenError when it cannot be read or is no text;
    // the page and FilePath are then left as they were.
    void LoadDocument(const QString& path);

    // Insertion operations: every one is a single undo step and marks the page changed.
    QString SelectedText() const;
    void ReplaceSelection(const QString& text);
    void InsertLinesAfterCaret(const QStringList& lines);
    // Writes text in front of the selection; the selected text follows it, no longer
    // selected, and the caret stands between the two.
    void insertBeforeSelection(const QString& text);
    // Writes before in front of the selection and after behind it; the caret stands after
    // the formerly selected text, nothing selected.
    void wrapSelection(const QString& before, const QString& after);

    // The close query: true when the window may close (after saving, when asked to).
    bool FormCloseQuery();
    // Lets the window close without asking (the frame has already asked).
    void setClosingWithoutQuery() { m_skipQuery = true; }

    // The name of the encoding the next save writes ("UTF-8", "ISO-8859-1", "windows-1252"),
    // read from the page's beginning; cheap enough to ask after every edit.
    QString encodingName() const;

    // The encoding the page was read or last written in: a save writes it unless the page
    // declares another.
    PageFile::Encoding pageEncoding() const { return m_encoding; }
    // Starts a page from its recovery copy: text as it was, a changed page, with its path (empty
    // for a page never saved, which is then "Untitled") and the encoding it had.
    void startRecoveredPage(const QString& text, const QString& path, PageFile::Encoding encoding);

    // Shows the page as display says (colours, line numbers) and sets the Edit menu's check
    // marks to match. The frame calls it for every window when the choice changes.
    void showDisplay(const PageDisplay& display);

signals:
    // The close query let the window close: the page is saved, or to be closed without saving.
    void closingAgreed();
    // Check Page, Next Message or Previous Message: the Messages list is to be shown.
    void messagesWanted();

public slots:
    void mFileSaveClick();
    void mSaveAsClick();
    void mCloseClick();
    void mEditUndoClick();
    void mEditRedoClick();
    void mEditCutClick();
    void mEditCopyClick();
    void mEditPasteClick();
    void mEditDeleteClick();
    void mEditSelectAllClick();
    void mEditFontClick();
    void mEditWordWrapClick();
    void mEditColourMarkupClick();
    void mEditLineNumbersClick();
    void mEditCheckAsYouTypeClick();
    void mCheckPageClick();
    void mNextMessageClick();
    void mPreviousMessageClick();
    void mCommentsClick();
    void mRulesClick();
    void mFileTestClick();
    void mGraphicsClick();
    void mViewerClick();
    void mSearchFindClick();
    void mSearchAgainClick();
    void mSearchReplaceClick();
    // Routing: the frame's menu items and tool buttons carry these commands.
    void mFileNewClick();
    void mFileOpenClick();
    void mFilePrefClick();
    void mFileExitClick();
    void mEntitiesClick();
    void mCFormatClick();
    void mHeadingsClick();
    void mImageClick();
    void mLinksClick();
    void mListsClick();
    void mOtherClick();
    // Find Next of either dialog: searches with the sender's find text and options.
    void Find(TFindDialog* sender);
    // Replace and Replace All of this window's replace dialog.
    void Replace();

signals:
    // The page was written to filePath().
    void saved();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What became of a save: written; no name chosen (Save As cancelled); or not written.
    enum class Saved { Yes, NoName, No };
    // Save and Save As; raise EFCreateError or EWriteError, leaving the file whole.
    Saved save();
    Saved saveAs();
    // Settles the encoding the save writes: asks when the page holds characters that encoding
    // cannot write, and applies the answer to the page. False when the user cancelled.
    bool settleEncoding(PageFile::Encoding& encoding);
    void writePage(PageFile::Encoding encoding);
    // The encoding the page's beginning declares, or the one it has had.
    PageFile::Encoding declaredEncoding() const;
    // The page as it stands, read straight from the text control.
    PageFile::Pieces pagePieces() const;

    void buildMenus();
    void setCaptionFromPath();
    // "Save Changes to "caption"" with Yes, No and Cancel: the close query's and Test's.
    Answer askToSave() const;
    // The check items of PageDisplay: the choice goes to the frame, which shows it in every window.
    void changeDisplay(const PageDisplay& display);
    QPlainTextEdit* EditMemo = nullptr;
    Memo* memo = nullptr;
    PageCheck* m_check = nullptr;
    QString FilePath;

    // File, Edit, Search and HTML.
    QList<QMenu*> MainMenu;
    QAction* mEditWordWrap = nullptr;
    QAction* mEditColourMarkup = nullptr;
    QAction* mEditLineNumbers = nullptr;
    QAction* mEditCheckAsYouType = nullptr;
    QAction* mSearchAgain = nullptr;

    // This window's own find and replace dialogs: they keep their texts and options while the
    // window lives.
    TFindDialog* FindDialog = nullptr;
    TReplaceDialog* ReplaceDialog = nullptr;

    bool m_skipQuery = false;
    PageDisplay m_display;
    // The encoding the page was read or last written in; a new page is windows-1252 until it
    // declares another.
    PageFile::Encoding m_encoding = PageFile::Encoding::Windows1252;
};
