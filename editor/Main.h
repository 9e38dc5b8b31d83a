// TMDIMain: the editor's one frame. It owns the document windows, the tool bar and the tool
// column, starts the tag dialogs, and offers window arrangement, help and the About box.
#pragma once

#include "PageDisplay.h"
#include "RecentPages.h"
#include "Viewers.h"

#include <QFont>
#include <QMainWindow>
#include <QPointer>
#include <optional>

class QAction;
class QCloseEvent;
class QDateTime;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QLocale;
class QFrame;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolButton;
class StatusLine;
class TMDIEdit;
class TWinRun;

class TMDIMain : public QMainWindow {
    Q_OBJECT
public:
    // How the frame comes up. Hidden: built whole, for its owner to show. Shown maximised: the
    // window is shown before the rest is built, so that the desktop maps it while the menus,
    // tool bars and status line are made; nothing is drawn before the event loop runs, and by
    // then the frame is whole.
    enum class Start { Hidden, ShownMaximised };
    explicit TMDIMain(QWidget* parent = nullptr, Start start = Start::Hidden);
    ~TMDIMain() override;

    // The captions of the tool column are set in Arial at 11 pixels.
    static QFont toolColumnFont();

    // The preferences in force: the browser, graphics editor and viewer that the Run
    // operations start, and the hints of sbTest, sbPaint and sbViewer.
    const Viewers& viewers() const { return m_viewers; }
    // Puts values in force; an empty hint leaves its button without a tooltip.
    void setViewers(const Viewers& values);

    // How every page is shown: coloured mark-up, line numbers.
    const PageDisplay& display() const { return m_display; }
    // Puts display in force in every document window and remembers it in the INI file; a
    // file that cannot be written keeps the choice for this run only, without a word, as
    // Recent Pages does.
    void changeDisplay(const PageDisplay& display);

    // The active document window, or nullptr when none is open.
    TMDIEdit* activeDocument() const;
    QList<TMDIEdit*> documents() const;

    // Shows doc as a new document window of the frame.
    void addDocument(TMDIEdit* doc);

    // Opens path as File > Open does after its dialog: an open window with that exact path is
    // brought to the front instead. Returns the window, or nullptr when loading failed.
    TMDIEdit* openPath(const QString& path);
    // Opens each of paths as Open would, reporting each one that fails: files dropped on the
    // frame or on a page.
    void openDroppedFiles(const QStringList& paths);

    // File > Recent Pages, in the frame's File menu and in every document's.
    QMenu* recentPagesMenu() const { return mFileRecent; }
    const QStringList& recentPages() const { return m_recent.pages(); }
    // Opens a page of the list as Open would; one that no longer exists (or is a folder now)
    // is reported with the Open error and leaves the list.
    void openRecentPage(const QString& path);

    // Writes "<tag>" at the selection's start (openOnly) or wraps the selection in
    // "<tag>" … "</tag>"; nothing without a document.
    void InsertTag(const QString& tag, bool openOnly);

    // Start the browser, the graphics editor or the viewer with parameter as its one argument;
    // a program not declared yet is reported, one that fails to start is not.
    void RunTestEngine(const QString& parameter);
    void RunGraphicEngine(const QString& parameter);
    void RunViewerEngine(const QString& parameter);

    // Brings the frame to the front: another copy of the editor was started.
    void activateFromAnotherStart();

    // Exit's question: asks each document window in turn whether it may close; false at the
    // first that refuses (Cancel), and those after it are not asked.
    bool queryClose();
    // Closes the frame, and the program with it, without asking anything: what is to be kept of
    // the pages has been seen to.
    void closeWithoutQuery();

signals:
    void documentAdded(TMDIEdit* doc);
    // Every document window agreed to Exit: the frame closes, and the pages with it.
    void closingAgreed();

public slots:
    void mFileNewClick();
    void mFileOpenClick();
    void mFileViewClick();
    void mFileExitClick();
    void mWindowsTileVClick();
    void mWindowsTileHClick();
    void mWindowsCascadeClick();
    void mContentsClick();
    void mHelpAboutClick();

    void InsertCaption();
    void sbTimeClick();
    void sbEntityClick();
    void sbFormatClick();
    void sbHeadingClick();
    void sbImageClick();
    void sbLinkClick();
    void sbListsClick();
    void sbOtherClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void FormCreate();
    void buildMenus();
    void buildToolBar();
    void buildToolColumn();
    void mergeMenus();
    void followActiveDocument();
    // Puts path first in Recent Pages and stores the list.
    void rememberPage(const QString& path);
    // Stores the list and shows it in the menu.
    void recentPagesChanged();
    void showRecentPages();
    QRect newWindowPlace(QMdiSubWindow* w);
    bool focusInDocument() const;
    QToolButton* speedButton(QWidget* parent, const char* name, const QString& hint, int left,
                             int top, int width, int height);
    // A tool button that runs the handler of the active document's menu item.
    void fireDocumentItem(QToolButton* button, void (TMDIEdit::*item)());

    Viewers m_viewers;
    PageDisplay m_display;
    bool m_closeWithoutQuery = false;
    QString m_openDialogFile; // the file chosen the last time, so each Open starts there
    RecentPages m_recent;
    std::optional<QPoint> m_lastNewPlace; // where the last new document window was put

    // Starts those three programs.
    TWinRun* WinRun = nullptr;

    QMdiArea* mdiArea = nullptr;
    QFrame* Panel1 = nullptr;
    QFrame* pTools = nullptr;
    QPointer<StatusLine> m_statusLine;

    QMenu* mFile = nullptr;
    QMenu* mWindows = nullptr;
    QMenu* mHelp = nullptr;
    QAction* mFileNew = nullptr;
    QAction* mFileOpen = nullptr;
    QMenu* mFileRecent = nullptr;
    QAction* mFileView = nullptr;
    QAction* mFileExit = nullptr;
    QAction* mWindowsTileV = nullptr;
    QAction* mWindowsTileH = nullptr;
    QAction* mWindowsCascade = nullptr;
    QAction* mContents = nullptr;
    QAction* mHelpAbout = nullptr;

    QToolButton* sbNew = nullptr;
    QToolButton* sbOpen = nullptr;
    QToolButton* sbSave = nullptr;
    QToolButton* sbClose = nullptr;
    QToolButton* sbTest = nullptr;
    QToolButton* sbPaint = nullptr;
    QToolButton* sbViewer = nullptr;
    QToolButton* sbUndo = nullptr;
    QToolButton* sbCut = nullptr;
    QToolButton* sbCopy = nullptr;
    QToolButton* sbPaste = nullptr;
    QToolButton* sbFind = nullptr;
    QToolButton* sbReplace = nullptr;
    QToolButton* sbBold = nullptr;
    QToolButton* sbItalic = nullptr;
    QToolButton* sbTime = nullptr;
    QToolButton* sbExit = nullptr;

    QToolButton* sbComment = nullptr;
    QToolButton* sbEntity = nullptr;
    QToolButton* sbFormat = nullptr;
    QToolButton* sbHeading = nullptr;
    QToolButton* sbImage = nullptr;
    QToolButton* sbLink = nullptr;
    QToolButton* sbLists = nullptr;
    QToolButton* sbOther = nullptr;
    QToolButton* sbBar = nullptr;
};

// The text of Date Time: the date in the locale's short format and, unless the time of day is
// less than half a second past midnight, a blank and the time in its long format.
QString DateTimeText(const QDateTime& when, const QLocale& locale);

// The program-wide reference to the one frame, set while it lives: the document windows reach
// the frame's commands through it.
extern TMDIMain* MDIMain;
