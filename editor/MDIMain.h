// TMDIMain: the editor's one frame. It owns the document windows, builds its menus, the tool
// bar and the tool column from the command table, runs each command where the table says,
// starts the tag dialogs, and offers window arrangement, help and the About box.
#pragma once

#include "DocumentHost.h"
#include "PageDisplay.h"
#include "Preferences.h"
#include "ProgramStarter.h"

#include <QFont>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class DocumentArea;
class IniFile;
class QCloseEvent;
class QFrame;
class QMenu;
class MessagesPanel;
class QToolButton;
class RecentPagesMenu;
class StatusLine;
class TMDIEdit;

class TMDIMain : public QMainWindow, public DocumentHost {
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
    const Preferences& preferences() const { return m_programs.preferences(); }
    // Puts values in force; an empty hint leaves its button without a tooltip.
    void setPreferences(const Preferences& values);

    // How every page is shown: coloured mark-up, line numbers.
    const PageDisplay& display() const override { return m_display; }
    // Puts display in force in every document window and remembers it in the INI file.
    void changeDisplay(const PageDisplay& display) override;

    // The active document window, or nullptr when none is open.
    TMDIEdit* activeDocument() const;
    QList<TMDIEdit*> documents() const;

    // Shows doc as a new document window of the frame, which it serves from now on.
    void addDocument(TMDIEdit* doc);

    // Opens path as File > Open does after its dialog: an open window with that exact path is
    // brought to the front instead. Returns the window, or nullptr when loading failed.
    TMDIEdit* openPath(const QString& path);
    // Opens each of paths as Open would, reporting each one that fails: files dropped on the
    // frame or on a page, or named on the command line of this start or of a later one.
    void openFiles(const QStringList& paths) override;

    // File > Recent Pages, in the frame's File menu and in every document's.
    QMenu* recentPagesMenu() const override;
    const QStringList& recentPages() const;
    // Opens a page of the list as Open would; one that no longer exists (or is a folder now)
    // is reported with the Open error and leaves the list.
    void openRecentPage(const QString& path);

    // Runs command where the command table says: here, or in the active document window
    // (nothing without one).
    void runCommand(CommandTable::Command command) override;

    // Writes "<tag>" at the selection's start (openOnly) or wraps the selection in
    // "<tag>" … "</tag>"; nothing without a document.
    void InsertTag(const QString& tag, bool openOnly);

    // Start the browser, the graphics editor or the viewer with parameter as its one argument;
    // a program not declared yet is reported, one that fails to start is not.
    void RunTestEngine(const QString& parameter) override;
    void RunGraphicEngine(const QString& parameter) override;
    void RunViewerEngine(const QString& parameter) override;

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

private:
    void FormCreate();
    void buildMenus();
    void buildToolBar();
    void buildToolColumn();
    void mergeMenus();
    void followActiveDocument();
    // Puts path first in Recent Pages and stores the list.
    void rememberPage(const QString& path);
    // Stores the list.
    void keepRecentPages();
    // Writes a choice of the user's into the INI file (the display, Recent Pages): a file that
    // cannot be written (the editor installed for every user) keeps it for this run only,
    // without a word at every change.
    static void keepInIniFile(const std::function<void(IniFile&)>& write);
    // Runs command on the active document, with the frame as its dialog's owner; nothing
    // without a document.
    void onActiveDocument(void (*command)(TMDIEdit&, QWidget*));
    bool focusInDocument() const;
    // The preferences' hints on the buttons that start their programs.
    void showHints(const Preferences& values);
    // The active page's file: where the programs started for it start.
    QString activePageFile() const;

    PageDisplay m_display;
    bool m_closeWithoutQuery = false;
    QString m_openDialogFile; // the file chosen the last time, so each Open starts there

    // Starts the browser, the graphics editor and the viewer; keeps the preferences in force.
    ProgramStarter m_programs;

    DocumentArea* mdiArea = nullptr;
    QFrame* Panel1 = nullptr; // the tool bar
    QFrame* pTools = nullptr; // the tool column
    QPointer<StatusLine> m_statusLine;
    MessagesPanel* m_messages = nullptr; // the Messages list under the document windows

    QMenu* mFile = nullptr;
    QMenu* mWindows = nullptr;
    QMenu* mHelp = nullptr;
    RecentPagesMenu* mFileRecent = nullptr;

    // The buttons whose hints are preferences, and the two InsertCaption tells apart.
    QToolButton* sbTest = nullptr;
    QToolButton* sbPaint = nullptr;
    QToolButton* sbViewer = nullptr;
    QToolButton* sbBold = nullptr;
    QToolButton* sbItalic = nullptr;
};

// The program-wide reference to the one frame, set while it lives.
extern TMDIMain* MDIMain;
