#include "Main.h"

#include "Child.h"
#include "Dlgabout.h"
#include "Dlgent.h"
#include "Dlgform.h"
#include "Dlgh.h"
#include "Dlgimg.h"
#include "Dlglink.h"
#include "Dlglist.h"
#include "Dlgnew.h"
#include "Dlgother.h"
#include "Dlgpref.h"
#include "Errors.h"
#include "Help.h"
#include "IniFile.h"
#include "PageEdit.h"
#include "Paths.h"
#include "Prompts.h"
#include "StatusLine.h"
#include "ToolIcons.h"
#include "WindowPlace.h"
#include "Winrun.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QToolButton>
#include <QVBoxLayout>

TMDIMain* MDIMain = nullptr;

TMDIMain::TMDIMain(QWidget* parent, Start start) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MDIMain"));
    setWindowTitle(QStringLiteral("Kedo"));
    setGeometry(262, 99, 523, 393);
    if (start == Start::ShownMaximised)
        showMaximized();

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    Panel1 = new QFrame(central);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(27);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    column->addWidget(Panel1);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    mdiArea = new QMdiArea(central);
    mdiArea->setObjectName(QStringLiteral("ClientArea"));
    row->addWidget(mdiArea, 1);
    pTools = new QFrame(central);
    pTools->setObjectName(QStringLiteral("pTools"));
    pTools->setFixedWidth(52);
    pTools->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    row->addWidget(pTools);
    column->addLayout(row, 1);
    setCentralWidget(central);
    WinRun = new TWinRun(this);
    WinRun->setObjectName(QStringLiteral("WinRun"));

    buildMenus();
    buildToolBar();
    buildToolColumn();
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this] { mergeMenus(); });
    mergeMenus();
    auto* line = new StatusLine(this);
    setStatusBar(line);
    m_statusLine = line;
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this] { followActiveDocument(); });
    // Files dropped anywhere on the frame open; a page takes its own drops.
    setAcceptDrops(true);

    MDIMain = this;
    FormCreate();
    if (start == Start::ShownMaximised) { // parts added to a shown window wait to be shown
        centralWidget()->show();
        menuBar()->show();
        statusBar()->show();
    }
}

TMDIMain::~TMDIMain() {
    // The document windows go with the frame; the menus must not follow them half-way.
    disconnect(mdiArea, nullptr, this, nullptr);
    if (MDIMain == this)
        MDIMain = nullptr;
}

void TMDIMain::FormCreate() {
    // The three hints replace those of the form, empty ones included: no INI file, no tooltips.
    const IniFile ini(IniFilePath());
    setViewers(Viewers::fromSettings(ini));
    m_recent = RecentPages(RecentPages::read(ini));
    showRecentPages();
    m_display = PageDisplay::fromSettings(ini);
}

void TMDIMain::changeDisplay(const PageDisplay& display) {
    m_display = display;
    for (TMDIEdit* doc : documents())
        doc->showDisplay(display);
    try {
        IniFile ini(IniFilePath());
        display.toSettings(ini);
    } catch (const Exception&) {
        // Kept for this run; the next start shows pages as the file last said.
    }
}

void TMDIMain::setViewers(const Viewers& values) {
    m_viewers = values;
    sbTest->setToolTip(values.TestHint);
    sbPaint->setToolTip(values.GraphicHint);
    sbViewer->setToolTip(values.ViewerHint);
}

void TMDIMain::buildMenus() {
    auto item = [this](QMenu* menu, const char* name, const QString& caption,
                       void (TMDIMain::*slot)(), const QKeySequence& key = QKeySequence()) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        connect(a, &QAction::triggered, this, Errors::guarded(this, slot));
        return a;
    };
    mFile = new QMenu(QStringLiteral("&File"), this);
    mFileNew = item(mFile, "mFileNew", QStringLiteral("&New"), &TMDIMain::mFileNewClick,
                    QKeySequence(Qt::CTRL | Qt::Key_N));
    mFileOpen = item(mFile, "mFileOpen", QStringLiteral("&Open..."), &TMDIMain::mFileOpenClick,
                     QKeySequence(Qt::CTRL | Qt::Key_O));
    mFileRecent = new QMenu(QStringLiteral("Recent Pages"), this);
    mFileRecent->setObjectName(QStringLiteral("mFileRecent"));
    mFile->addMenu(mFileRecent);
    mFile->addSeparator();
    mFileView = item(mFile, "mFileView", QStringLiteral("&Viewers..."), &TMDIMain::mFileViewClick);
    mFile->addSeparator();
    mFileExit = item(mFile, "mFileExit", QStringLiteral("E&xit"), &TMDIMain::mFileExitClick,
                     QKeySequence(Qt::CTRL | Qt::Key_Q));

    mWindows = new QMenu(QStringLiteral("Windows"), this);
    mWindowsTileV = item(mWindows, "mWindowsTileV", QStringLiteral("Tile &Vertical"),
                         &TMDIMain::mWindowsTileVClick);
    mWindowsTileH = item(mWindows, "mWindowsTileH", QStringLiteral("Tile &Horizontal"),
                         &TMDIMain::mWindowsTileHClick);
    mWindowsCascade = item(mWindows, "mWindowsCascade", QStringLiteral("&Cascade"),
                           &TMDIMain::mWindowsCascadeClick);
    // Below the three items the menu lists the open documents; choosing one activates it.
    connect(mWindows, &QMenu::aboutToShow, this, [this] {
        const QList<QAction*> actions = mWindows->actions();
        for (QAction* a : actions)
            if (a != mWindowsTileV && a != mWindowsTileH && a != mWindowsCascade)
                delete a;
        const QList<TMDIEdit*> docs = documents();
        if (docs.isEmpty())
            return;
        mWindows->addSeparator();
        int n = 0;
        for (TMDIEdit* doc : docs) {
            QAction* a = mWindows->addAction(QStringLiteral("&%1 %2").arg(++n).arg(doc->caption()));
            a->setCheckable(true);
            a->setChecked(doc == activeDocument());
            QMdiSubWindow* w = qobject_cast<QMdiSubWindow*>(doc->parentWidget());
            connect(a, &QAction::triggered, this, [this, w] { mdiArea->setActiveSubWindow(w); });
        }
    });

    mHelp = new QMenu(QStringLiteral("&Help"), this);
    mContents = item(mHelp, "mContents", QStringLiteral("&Contents"), &TMDIMain::mContentsClick);
    mHelp->addSeparator();
    mHelpAbout = item(mHelp, "mHelpAbout", QStringLiteral("&About"), &TMDIMain::mHelpAboutClick);
}

void TMDIMain::mergeMenus() {
    // While a document is active its menus stand in place of the frame's File menu.
    TMDIEdit* doc = activeDocument();
    if (!doc && !documents().isEmpty())
        return; // the frame merely lost the focus
    QMenuBar* bar = menuBar();
    bar->clear();
    if (doc) {
        for (QMenu* m : doc->menus())
            bar->addMenu(m);
    } else {
        bar->addMenu(mFile);
    }
    bar->addMenu(mWindows);
    bar->addMenu(mHelp);
}

QToolButton* TMDIMain::speedButton(QWidget* parent, const char* name, const QString& hint, int left,
                                   int top, int width, int height) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(left, top, width, height);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(hint);
    return b;
}

void TMDIMain::fireDocumentItem(QToolButton* button, void (TMDIEdit::*item)()) {
    connect(button, &QToolButton::clicked, this, Errors::guarded([this, item] {
                if (TMDIEdit* doc = activeDocument())
                    (doc->*item)();
            }));
}

void TMDIMain::buildToolBar() {
    struct Spec {
        QToolButton** field;
        const char* name;
        const char* hint;
        int left;
        ToolIcon icon;
    };
    const Spec specs[] = {
        {&sbNew, "sbNew", "New", 2, ToolIcon::New},
        {&sbOpen, "sbOpen", "Open", 27, ToolIcon::Open},
        {&sbSave, "sbSave", "Save", 52, ToolIcon::Save},
        {&sbClose, "sbClose", "Close", 76, ToolIcon::Close},
        {&sbTest, "sbTest", "Test", 116, ToolIcon::Test},
        {&sbPaint, "sbPaint", "", 141, ToolIcon::Paint},
        {&sbViewer, "sbViewer", "", 166, ToolIcon::Viewer},
        {&sbUndo, "sbUndo", "Undo", 204, ToolIcon::Undo},
        {&sbCut, "sbCut", "Cut", 229, ToolIcon::Cut},
        {&sbCopy, "sbCopy", "Copy", 253, ToolIcon::Copy},
        {&sbPaste, "sbPaste", "Paste", 277, ToolIcon::Paste},
        {&sbFind, "sbFind", "Find", 308, ToolIcon::Find},
        {&sbReplace, "sbReplace", "Replace", 333, ToolIcon::Replace},
        {&sbBold, "sbBold", "Bold", 364, ToolIcon::Bold},
        {&sbItalic, "sbItalic", "Italics", 389, ToolIcon::Italic},
        {&sbTime, "sbTime", "Date Time", 424, ToolIcon::Time},
        {&sbExit, "sbExit", "Exit", 488, ToolIcon::Exit},
    };
    for (const Spec& s : specs) {
        QToolButton* b =
            speedButton(Panel1, s.name, QString::fromLatin1(s.hint), s.left, 1, 25, 25);
        b->setIcon(toolIcon(s.icon));
        b->setIconSize(QSize(16, 16));
        *s.field = b;
    }
    connect(sbNew, &QToolButton::clicked, mFileNew, &QAction::trigger);
    connect(sbOpen, &QToolButton::clicked, mFileOpen, &QAction::trigger);
    connect(sbExit, &QToolButton::clicked, mFileExit, &QAction::trigger);
    fireDocumentItem(sbSave, &TMDIEdit::mFileSaveClick);
    fireDocumentItem(sbClose, &TMDIEdit::mCloseClick);
    fireDocumentItem(sbTest, &TMDIEdit::mFileTestClick);
    fireDocumentItem(sbPaint, &TMDIEdit::mGraphicsClick);
    fireDocumentItem(sbViewer, &TMDIEdit::mViewerClick);
    fireDocumentItem(sbUndo, &TMDIEdit::mEditUndoClick);
    fireDocumentItem(sbCut, &TMDIEdit::mEditCutClick);
    fireDocumentItem(sbCopy, &TMDIEdit::mEditCopyClick);
    fireDocumentItem(sbPaste, &TMDIEdit::mEditPasteClick);
    fireDocumentItem(sbFind, &TMDIEdit::mSearchFindClick);
    fireDocumentItem(sbReplace, &TMDIEdit::mSearchReplaceClick);
    connect(sbBold, &QToolButton::clicked, this, &TMDIMain::InsertCaption);
    connect(sbItalic, &QToolButton::clicked, this, &TMDIMain::InsertCaption);
    connect(sbTime, &QToolButton::clicked, this, &TMDIMain::sbTimeClick);
}

QFont TMDIMain::toolColumnFont() {
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(11);
    return arial;
}

void TMDIMain::buildToolColumn() {
    struct Spec {
        QToolButton** field;
        const char* name;
        const char* caption;
        const char* hint;
        int top;
    };
    const Spec specs[] = {
        {&sbComment, "sbComment", "Comment", "Insert Comment", 0},
        {&sbEntity, "sbEntity", "Entity...", "Character Entities.", 24},
        {&sbFormat, "sbFormat", "Format...", "Format Codes.", 48},
        {&sbHeading, "sbHeading", "Heading", "Insert Heading", 72},
        {&sbImage, "sbImage", "Image...", "Insert Image", 96},
        {&sbLink, "sbLink", "Links...", "Links & Anchors", 120},
        {&sbLists, "sbLists", "Lists...", "Insert List", 144},
        {&sbOther, "sbOther", "Other...", "Insert Other Stuff", 168},
        {&sbBar, "sbBar", "Rules...", "Horizontal Bar (Rule)", 192},
    };
    const QFont arial = toolColumnFont();
    for (const Spec& s : specs) {
        QToolButton* b =
            speedButton(pTools, s.name, QString::fromLatin1(s.hint), 1, s.top + 1, 49, 25);
        b->setText(QString::fromLatin1(s.caption));
        b->setFont(arial);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        *s.field = b;
    }
    fireDocumentItem(sbComment, &TMDIEdit::mCommentsClick);
    fireDocumentItem(sbBar, &TMDIEdit::mRulesClick);
    auto launch = [this](QToolButton* b, void (TMDIMain::*slot)()) {
        connect(b, &QToolButton::clicked, this, Errors::guarded(this, slot));
    };
    launch(sbEntity, &TMDIMain::sbEntityClick);
    launch(sbFormat, &TMDIMain::sbFormatClick);
    launch(sbHeading, &TMDIMain::sbHeadingClick);
    launch(sbImage, &TMDIMain::sbImageClick);
    launch(sbLink, &TMDIMain::sbLinkClick);
    launch(sbLists, &TMDIMain::sbListsClick);
    launch(sbOther, &TMDIMain::sbOtherClick);
}

TMDIEdit* TMDIMain::activeDocument() const {
    if (QMdiSubWindow* w = mdiArea->currentSubWindow())
        return qobject_cast<TMDIEdit*>(w->widget());
    const QList<QMdiSubWindow*> list = mdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    return list.isEmpty() ? nullptr : qobject_cast<TMDIEdit*>(list.last()->widget());
}

QList<TMDIEdit*> TMDIMain::documents() const {
    QList<TMDIEdit*> docs;
    for (QMdiSubWindow* w : mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (auto* doc = qobject_cast<TMDIEdit*>(w->widget()))
            docs << doc;
    return docs;
}

void TMDIMain::addDocument(TMDIEdit* doc) {
    QMdiSubWindow* w = mdiArea->addSubWindow(doc);
    w->setAttribute(Qt::WA_DeleteOnClose);
    // The window's own menu closes it with Ctrl+W as well: the key belongs to Close of the
    // document's File menu, and a key of two items would do nothing.
    if (QMenu* system = w->systemMenu()) {
        for (QAction* a : system->actions()) {
            QList<QKeySequence> keys = a->shortcuts();
            if (keys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_W)) > 0)
                a->setShortcuts(keys);
        }
    }
    connect(
        w, &QObject::destroyed, this,
        [this] {
            mergeMenus();
            followActiveDocument();
        },
        Qt::QueuedConnection);
    connect(doc, &TMDIEdit::saved, this, [this, doc] { rememberPage(doc->filePath()); });
    w->setGeometry(newWindowPlace(w));
    w->show();
    mdiArea->setActiveSubWindow(w);
    doc->setFocus(); // the page takes the keyboard
    mergeMenus();
    followActiveDocument();
    emit documentAdded(doc);
}

QRect TMDIMain::newWindowPlace(QMdiSubWindow* w) {
    // The cascade continues from the last new window while any window is open (w is one).
    if (mdiArea->subWindowList().size() <= 1)
        m_lastNewPlace.reset();
    QStyleOptionTitleBar title;
    title.initFrom(w);
    title.titleBarFlags = w->windowFlags();
    const int step = w->style()->pixelMetric(QStyle::PM_TitleBarHeight, &title, w);
    const QRect place = NewWindowPlace(mdiArea->viewport()->size(), m_lastNewPlace, qMax(step, 1),
                                       w->minimumSizeHint());
    m_lastNewPlace = place.topLeft();
    return place;
}

void TMDIMain::followActiveDocument() {
    TMDIEdit* doc = activeDocument();
    if (!doc && !documents().isEmpty())
        return; // the frame merely lost the focus
    if (m_statusLine)
        m_statusLine->setDocument(doc);
}

TMDIEdit* TMDIMain::openPath(const QString& path) {
    for (TMDIEdit* doc : documents()) {
        if (doc->filePath() == path) { // the same string, letter case counting
            mdiArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(doc->parentWidget()));
            rememberPage(path);
            return doc;
        }
    }
    auto* doc = new TMDIEdit;
    try {
        doc->LoadDocument(path);
    } catch (...) {
        delete doc; // a window that failed to load never keeps the file's path
        throw;
    }
    addDocument(doc);
    rememberPage(path);
    return doc;
}

void TMDIMain::openDroppedFiles(const QStringList& paths) {
    for (const QString& path : paths)
        Errors::guard([&] { openPath(path); });
}

void TMDIMain::dragEnterEvent(QDragEnterEvent* event) {
    if (PageEdit::droppedFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    // A copy, never a move: a file manager would delete a file it believes moved.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TMDIMain::dragMoveEvent(QDragMoveEvent* event) {
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TMDIMain::dropEvent(QDropEvent* event) {
    const QStringList files = PageEdit::droppedFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Opened once the drop is over: an error box inside the drop would keep the dragging
    // program waiting for its end.
    QMetaObject::invokeMethod(
        this, [this, files] { openDroppedFiles(files); }, Qt::QueuedConnection);
}

void TMDIMain::rememberPage(const QString& path) {
    if (m_recent.add(path))
        recentPagesChanged();
}

void TMDIMain::openRecentPage(const QString& path) {
    try {
        openPath(path);
    } catch (const EFOpenError&) {
        // Gone, or a folder now: no page there any more. A page that is there but cannot be
        // read stays, to be opened once it can be.
        if (!QFileInfo(path).isFile() && m_recent.remove(path))
            recentPagesChanged();
        throw;
    }
}

void TMDIMain::recentPagesChanged() {
    // The list is a convenience: a kedo.INI that cannot be written (the editor installed for
    // every user) keeps it for this run only, without an error at every Open.
    IniFile ini(IniFilePath());
    try {
        m_recent.write(ini);
    } catch (const EIniFileError&) {
    }
    showRecentPages();
}

void TMDIMain::showRecentPages() {
    // The item chosen may be the one that goes: the old items go once it has run.
    for (QAction* a : mFileRecent->actions()) {
        mFileRecent->removeAction(a);
        a->deleteLater();
    }
    int n = 0;
    for (const QString& path : m_recent.pages()) {
        QString shown = mFileRecent->fontMetrics().elidedText(
            path, Qt::ElideMiddle, 60 * mFileRecent->fontMetrics().averageCharWidth());
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        shown.replace(QLatin1Char('\t'), QLatin1Char(' '));
        QAction* a = mFileRecent->addAction(QStringLiteral("&%1 %2").arg(++n).arg(shown));
        a->setData(path);
        a->setStatusTip(path);
        connect(a, &QAction::triggered, this,
                Errors::guarded([this, path] { openRecentPage(path); }));
    }
    mFileRecent->menuAction()->setEnabled(!m_recent.pages().isEmpty());
}

void TMDIMain::mFileNewClick() {
    TNewDlg dlg(this);
    if (Prompts::get().runModal(dlg) != QDialog::Accepted)
        return;
    auto* doc = new TMDIEdit;
    doc->setWindowTitle(QStringLiteral("Untitled"));
    doc->startPage(dlg.pageLines(), dlg.caretPos());
    addDocument(doc);
}

void TMDIMain::mFileOpenClick() {
    FileDialogSpec spec;
    // One entry, as the form gives it, that lists every HTML page whatever the letter case.
    spec.filter = QStringLiteral("HTML Files (*.htm)|*.htm;*.html");
    spec.anyLetterCase = true;
    spec.pathMustExist = true;
    spec.fileMustExist = true;
    spec.fileName = m_openDialogFile;
    if (m_openDialogFile.isEmpty() && activeDocument()) // the first Open starts beside the page
        spec.folder = Paths::folderPart(activeDocument()->filePath());
    const std::optional<QString> chosen = Prompts::get().openFile(spec);
    if (!chosen)
        return;
    m_openDialogFile = *chosen;
    openPath(*chosen);
}

void TMDIMain::mFileViewClick() {
    // The dialog shows what the file holds now, which may differ from what the frame uses.
    IniFile ini(IniFilePath());
    TPrefDlg dlg(this);
    dlg.setViewers(Viewers::fromSettings(ini));
    if (Prompts::get().runModal(dlg) != QDialog::Accepted)
        return;
    // Each value is applied only once it is written: a failed write stops there, and what was
    // written before it stays in force.
    Viewers inForce = m_viewers;
    const auto apply = qScopeGuard([&] { setViewers(inForce); });
    dlg.viewers().toSettings(ini, inForce);
}

namespace {
// Starts program with parameter, or says that it has not been declared. Whether the program
// could be started is not reported.
void runEngine(TWinRun* run, const QString& program, const QString& parameter,
               const QString& undeclared) {
    if (program.isEmpty()) {
        Prompts::get().message(undeclared);
        return;
    }
    run->SetParameters(parameter);
    run->SetRunProgram(program);
    run->setWorkingDirectoryOf(
        MDIMain && MDIMain->activeDocument() ? MDIMain->activeDocument()->filePath() : QString());
    run->Launch();
}
} // namespace

void TMDIMain::RunTestEngine(const QString& parameter) {
    runEngine(WinRun, m_viewers.TestEngine, parameter,
              QStringLiteral("Must declare path to Browser from Preferences!"));
}

void TMDIMain::RunGraphicEngine(const QString& parameter) {
    runEngine(WinRun, m_viewers.GraphicEngine, parameter,
              QStringLiteral("Must declare a path to Graphics Editor from Preferences!"));
}

void TMDIMain::RunViewerEngine(const QString& parameter) {
    runEngine(WinRun, m_viewers.ViewerEngine, parameter,
              QStringLiteral("Must declare a path to Graphics Viewer from Preferences!"));
}

void TMDIMain::mFileExitClick() {
    close();
}

bool TMDIMain::queryClose() {
    const QList<TMDIEdit*> docs = documents();
    for (TMDIEdit* doc : docs)
        if (!doc->FormCloseQuery())
            return false; // one Cancel keeps everything open
    return true;
}

void TMDIMain::closeWithoutQuery() {
    m_closeWithoutQuery = true;
    close();
}

void TMDIMain::closeEvent(QCloseEvent* event) {
    if (!m_closeWithoutQuery) {
        if (!queryClose()) {
            event->ignore();
            return;
        }
        emit closingAgreed();
    }
    for (TMDIEdit* doc : documents())
        doc->setClosingWithoutQuery();
    event->accept();
}

void TMDIMain::keyReleaseEvent(QKeyEvent* event) {
    // The frame takes no focus of its own, so that a click on a tool button or the menu bar
    // leaves the keyboard with the page. F1 still reaches it when no document has the
    // keyboard: sent to the frame's window when nothing in it has the focus, or passed up from
    // the client area. Within a page, F1 is the page's own topic.
    if (event->key() == Qt::Key_F1 && !focusInDocument()) {
        Help::showContents(); // the current help file, unchanged
        return;
    }
    QMainWindow::keyReleaseEvent(event);
}

bool TMDIMain::focusInDocument() const {
    for (QWidget* w = focusWidget(); w; w = w->parentWidget())
        if (qobject_cast<TMDIEdit*>(w))
            return true;
    return false;
}

namespace {
// Tiles the windows side by side (vertical) or one above the other (horizontal).
void tile(QMdiArea* area, bool vertical) {
    const QList<QMdiSubWindow*> list = area->subWindowList(QMdiArea::CreationOrder);
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* w : list)
        if (!w->isMinimized()) {
            w->showNormal();
            shown << w;
        }
    if (shown.isEmpty())
        return;
    const QRect r = area->viewport()->rect();
    const int n = int(shown.size());
    for (int i = 0; i < n; ++i) {
        if (vertical) {
            const int x0 = r.width() * i / n, x1 = r.width() * (i + 1) / n;
            shown[i]->setGeometry(x0, 0, x1 - x0, r.height());
        } else {
            const int y0 = r.height() * i / n, y1 = r.height() * (i + 1) / n;
            shown[i]->setGeometry(0, y0, r.width(), y1 - y0);
        }
    }
}
} // namespace

void TMDIMain::mWindowsTileVClick() {
    tile(mdiArea, true);
}
void TMDIMain::mWindowsTileHClick() {
    tile(mdiArea, false);
}
void TMDIMain::mWindowsCascadeClick() {
    mdiArea->cascadeSubWindows();
}

void TMDIMain::mContentsClick() {
    Help::setHelpFile(Paths::findInFolder(Paths::executableFolder(), QStringLiteral("kedo.hlp")));
    Help::showContents();
}

void TMDIMain::mHelpAboutClick() {
    TAboutDLG dlg(this);
    Prompts::get().runModal(dlg);
}

void TMDIMain::activateFromAnotherStart() {
    if (isActiveWindow())
        return;
    if (!isMinimized())
        raise();
    activateWindow(); // a minimised frame becomes active but stays minimised
}

void TMDIMain::InsertTag(const QString& tag, bool openOnly) {
    TMDIEdit* doc = activeDocument();
    if (!doc)
        return;
    const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
    if (openOnly)
        doc->insertBeforeSelection(open);
    else
        doc->wrapSelection(open, QStringLiteral("</") + tag + QLatin1Char('>'));
}

namespace {

// A dialog filled from the page's selection whose TagText then replaces that selection.
template <typename Dialog> void runSelectionDialog(TMDIMain* frame) {
    TMDIEdit* doc = frame->activeDocument();
    if (!doc)
        return;
    Dialog dlg(frame);
    dlg.SetInitialText(doc->SelectedText());
    if (Prompts::get().runModal(dlg) == QDialog::Accepted)
        doc->ReplaceSelection(dlg.tagText());
}

// A dialog that chooses a tag name, written around the selection or in front of it.
template <typename Dialog> void runTagDialog(TMDIMain* frame, bool openOnly) {
    if (!frame->activeDocument())
        return;
    Dialog dlg(frame);
    // Confirmed without a choice there is no tag to write.
    if (Prompts::get().runModal(dlg) == QDialog::Accepted && !dlg.tagName().isEmpty())
        frame->InsertTag(dlg.tagName(), openOnly);
}

} // namespace

void TMDIMain::sbImageClick() {
    if (!activeDocument())
        return;
    TImgDlg dlg(this);
    dlg.setPageFile(activeDocument()->filePath());
    if (Prompts::get().runModal(dlg) == QDialog::Accepted)
        InsertTag(dlg.tagText(), true);
}

void TMDIMain::sbEntityClick() {
    runSelectionDialog<TEntDlg>(this);
}

void TMDIMain::sbHeadingClick() {
    runSelectionDialog<THDlg>(this);
}

void TMDIMain::sbFormatClick() {
    runTagDialog<TFormDlg>(this, false);
}

void TMDIMain::sbOtherClick() {
    runTagDialog<TOtherDLG>(this, true);
}

void TMDIMain::sbLinkClick() {
    runSelectionDialog<TLinkDLG>(this);
}

void TMDIMain::sbListsClick() {
    TMDIEdit* doc = activeDocument();
    if (!doc)
        return;
    TListDlg dlg(this);
    if (Prompts::get().runModal(dlg) == QDialog::Accepted)
        doc->InsertLinesAfterCaret(dlg.listLines());
}

void TMDIMain::InsertCaption() {
    auto* button = qobject_cast<QToolButton*>(sender());
    if (!button)
        return;
    // The tag per button; both wrap the selection.
    const QString tag = button == sbBold     ? QStringLiteral("B")
                        : button == sbItalic ? QStringLiteral("I")
                                             : QString();
    if (tag.isEmpty())
        return;
    InsertTag(tag, false);
}

QString DateTimeText(const QDateTime& when, const QLocale& locale) {
    QString text = locale.toString(when.date(), QLocale::ShortFormat);
    if (when.time().msecsSinceStartOfDay() >= 500)
        text += QLatin1Char(' ') + locale.toString(when.time(), QLocale::LongFormat);
    return text;
}

void TMDIMain::sbTimeClick() {
    if (TMDIEdit* doc = activeDocument())
        doc->ReplaceSelection(DateTimeText(QDateTime::currentDateTime(), QLocale::system()));
}
