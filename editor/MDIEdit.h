// TMDIEdit: the window of one open page. It loads and saves its file, asks before changes are
// lost, carries its own File, Edit, Search and HTML menus, and offers the insertion operations
// through which everything the editor writes on the user's behalf reaches the page.
#pragma once

#include "CommandTable.h"
#include "PageDisplay.h"
#include "PageFileState.h"

#include <QStringList>
#include <QWidget>

class DocumentHost;
class MarkupAssist;
class QAction;
class QMenu;
class Memo;
class PageCheck;
class PageEdit;
class PageSearch;
class TFindDialog;
enum class Answer;

class TMDIEdit : public QWidget {
    Q_OBJECT
public:
    // A window shown by host, which may also be given later (setHost). Giving the window the
    // keyboard focus (setFocus) gives it to the page.
    explicit TMDIEdit(DocumentHost* host = nullptr, QWidget* parent = nullptr);
    ~TMDIEdit() override;

    // The frame that shows the window from now on: its display choice, its Recent Pages, its
    // commands among the window's menu items.
    void setHost(DocumentHost* host);

    // Runs command where the command table says: here, or in the frame.
    void runCommand(CommandTable::Command command);

    // The full path of the page's file; empty for a page never saved.
    QString filePath() const { return FilePath; }
    QString caption() const { return windowTitle(); }
    // The menus that take the place of the frame's File menu while this window is active.
    QList<QMenu*> menus() const { return MainMenu; }
    // The page's text control as the editing routines see it.
    Memo& page() const;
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
    // read from the page's beginning (PageFile::kEncodingHead): cheap enough to ask after
    // every edit there.
    QString encodingName() const { return m_file->encodingName(); }
    // The same for the status line, with a word when the page is written against what it
    // declares ("windows-1252 (declared UTF-8)").
    QString encodingShown() const { return m_file->encodingShown(); }
    // The line breaks the next save writes: "LF" or "CRLF".
    QString lineBreakName() const { return m_file->lineBreakName(); }

    // The encoding the page was read or last written in: a save writes it unless the page
    // declares another.
    PageFile::Encoding pageEncoding() const { return m_file->encoding(); }
    PageFile::LineBreak pageLineBreak() const { return m_file->lineBreak(); }
    // The declaration label the page's saves pass over (PageFile::Page::overruledLabel).
    QString overruledDeclaration() const { return m_file->overruled(); }
    // Starts a page from its recovery copy: text as it was, a changed page, with its path (empty
    // for a page never saved, which is then "Untitled") and the encoding, line breaks and
    // overruled declaration it had.
    void startRecoveredPage(const QString& text, const QString& path, PageFile::Encoding encoding,
                            PageFile::LineBreak lineBreak = PageFile::LineBreak::CrLf,
                            const QString& overruled = QString());

    // An unchanged page whose file another program has changed since the page read or saved it
    // offers to read it again (once for each change); the frame asks when one of its windows
    // becomes active.
    void offerReload();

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
    void mEditCompleteClick();
    void mEditCloseTagsClick();
    void mEditMarkPairsClick();
    void mEditRenamePairsClick();
    void mSearchMatchingTagClick();
    void mSearchSelectElementClick();
    void mCharactersToReferencesClick();
    void mReferencesToCharactersClick();
    void mCommentsClick();
    void mRulesClick();
    void mFileTestClick();
    void mGraphicsClick();
    void mViewerClick();
    void mSearchFindClick();
    void mSearchAgainClick();
    void mSearchReplaceClick();
    // Find Next of either dialog: searches with the sender's find text and options.
    void Find(TFindDialog* sender);
    // Replace and Replace All of this window's replace dialog.
    void Replace();

signals:
    // The page is about to be written to path.
    void aboutToWrite(const QString& path);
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
    void buildMenus();
    void setCaptionFromPath();
    // "Save Changes to "caption"" with Yes, No and Cancel: the close query's and Test's.
    Answer askToSave() const;
    // The check items of PageDisplay: the choice goes to the frame, which shows it in every window.
    void changeDisplay(const PageDisplay& display);
    // One of the Edit menu's check items of PageDisplay: choice takes the item's check mark.
    void displayChoice(bool PageDisplay::*choice, const char* item);
    // The action of that name among the window's menus.
    QAction* menuItem(const char* name) const;
    PageEdit* EditMemo = nullptr;
    PageCheck* m_check = nullptr;
    MarkupAssist* m_assist = nullptr; // the page's help with HTML as it is typed
    QString FilePath;
    DocumentHost* m_host = nullptr;

    // File, Edit, Search and HTML.
    QList<QMenu*> MainMenu;
    QAction* mEditWordWrap = nullptr;
    QAction* mSearchAgain = nullptr;

    // This window's own find and replace dialogs.
    PageSearch* m_search = nullptr;

    bool m_skipQuery = false;
    PageDisplay m_display;
    // The page's file: its encoding, line breaks and state on disk, and how it is read and
    // written.
    PageFileState* m_file = nullptr;
};
