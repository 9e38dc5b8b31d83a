// TMDIEdit: the window of one open page. It loads and saves its file, asks before changes are
// lost, carries its own File, Edit, Search and HTML menus, and offers the insertion operations
// through which everything the editor writes on the user's behalf reaches the page.
#pragma once

#include "PageFile.h"

#include <QStringList>
#include <QWidget>

class QAction;
class QMenu;
class QPlainTextEdit;
class Memo;
class TMDIMain;
class TFindDialog;
class TReplaceDialog;

class TMDIEdit : public QWidget {
    Q_OBJECT
public:
    explicit TMDIEdit(TMDIMain* frame);
    ~TMDIEdit() override;

    QPlainTextEdit* EditMemo = nullptr;
    Memo* memo = nullptr;
    QString FilePath;

    QMenu* mFile = nullptr;
    QMenu* mEdit = nullptr;
    QMenu* mSearch = nullptr;
    QMenu* mHTML = nullptr;

    QAction* mFileNew = nullptr;
    QAction* mFileOpen = nullptr;
    QAction* mFileSave = nullptr;
    QAction* mSaveAs = nullptr;
    QAction* mClose = nullptr;
    QAction* mFilePref = nullptr;
    QAction* mFileTest = nullptr;
    QAction* mGraphics = nullptr;
    QAction* mViewer = nullptr;
    QAction* mFileExit = nullptr;
    QAction* mEditUndo = nullptr;
    QAction* mEditCut = nullptr;
    QAction* mEditCopy = nullptr;
    QAction* mEditPaste = nullptr;
    QAction* mEditDelete = nullptr;
    QAction* mEditSelectAll = nullptr;
    QAction* mEditFont = nullptr;
    QAction* mEditWordWrap = nullptr;
    QAction* mSearchFind = nullptr;
    QAction* mSearchAgain = nullptr;
    QAction* mSearchReplace = nullptr;
    QAction* mComments = nullptr;
    QAction* mEntities = nullptr;
    QAction* mCFormat = nullptr;
    QAction* mHeadings = nullptr;
    QAction* mImage = nullptr;
    QAction* mLinks = nullptr;
    QAction* mLists = nullptr;
    QAction* mOther = nullptr;
    QAction* mRules = nullptr;

    // This window's own find and replace dialogs: they keep their texts and options while the
    // window lives.
    TFindDialog* FindDialog = nullptr;
    TReplaceDialog* ReplaceDialog = nullptr;

    QList<QMenu*> menus() const { return {mFile, mEdit, mSearch, mHTML}; }
    QString caption() const { return windowTitle(); }

    // Reads the file into the page. Raises EFOpenError when it cannot be read or is no text;
    // the page and FilePath are then left as they were.
    void LoadDocument(const QString& path);

    // Insertion operations: every one is a single undo step and marks the page changed.
    QString SelectedText() const;
    void ReplaceSelection(const QString& text);
    void InsertLinesAfterCaret(const QStringList& lines);

    // The close query: true when the window may close (after saving, when asked to).
    bool FormCloseQuery();
    // Lets the window close without asking (the frame has already asked).
    void setClosingWithoutQuery() { m_skipQuery = true; }

    // The name of the encoding the next save writes ("UTF-8", "ISO-8859-1", "windows-1252"),
    // read from the page's beginning; cheap enough to ask after every edit.
    QString encodingName() const;

public slots:
    void mFileSaveClick();
    void mSaveAsClick();
    void mCloseClick();
    void mEditUndoClick();
    void mEditCutClick();
    void mEditCopyClick();
    void mEditPasteClick();
    void mEditDeleteClick();
    void mEditSelectAllClick();
    void mEditFontClick();
    void mEditWordWrapClick();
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

    void buildMenus();
    void setCaptionFromPath();

    TMDIMain* m_frame;
    bool m_skipQuery = false;
    // The encoding the page was read or last written in; a new page is windows-1252 until it
    // declares another.
    PageFile::Encoding m_encoding = PageFile::Encoding::Windows1252;
};
