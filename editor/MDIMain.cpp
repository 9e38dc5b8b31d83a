#include "MDIMain.h"

#include "CommandWidgets.h"
#include "Dlgabout.h"
#include "Dlgnew.h"
#include "DocumentArea.h"
#include "Errors.h"
#include "FileDrops.h"
#include "Help.h"
#include "IniFile.h"
#include "MDIEdit.h"
#include "MessagesPanel.h"
#include "Paths.h"
#include "Prompts.h"
#include "RecentPagesMenu.h"
#include "ReloadOffer.h"
#include "StatusLine.h"
#include "TagCommands.h"
#include "WindowFront.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QVBoxLayout>

TMDIMain* MDIMain = nullptr;

using CommandTable::Command;

namespace {

// The frame's handler of each of its commands.
const CommandTable::Handler<TMDIMain> kFrameHandlers[] = {
    {Command::FileNew, &TMDIMain::mFileNewClick},
    {Command::FileOpen, &TMDIMain::mFileOpenClick},
    {Command::FileView, &TMDIMain::mFileViewClick},
    {Command::FileExit, &TMDIMain::mFileExitClick},
    {Command::WindowsTileV, &TMDIMain::mWindowsTileVClick},
    {Command::WindowsTileH, &TMDIMain::mWindowsTileHClick},
    {Command::WindowsCascade, &TMDIMain::mWindowsCascadeClick},
    {Command::Contents, &TMDIMain::mContentsClick},
    {Command::HelpAbout, &TMDIMain::mHelpAboutClick},
    {Command::InsertCaption, &TMDIMain::InsertCaption},
    {Command::Time, &TMDIMain::sbTimeClick},
    {Command::Entity, &TMDIMain::sbEntityClick},
    {Command::Format, &TMDIMain::sbFormatClick},
    {Command::Heading, &TMDIMain::sbHeadingClick},
    {Command::Image, &TMDIMain::sbImageClick},
    {Command::Link, &TMDIMain::sbLinkClick},
    {Command::Lists, &TMDIMain::sbListsClick},
    {Command::Other, &TMDIMain::sbOtherClick},
};

} // namespace

TMDIMain::TMDIMain(QWidget* parent, Start start)
    : QMainWindow(parent), m_programs(this, [this](const Preferences& v) { showHints(v); }) {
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
    Panel1->setFixedHeight(CommandTable::kToolBarHeight);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    column->addWidget(Panel1);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    mdiArea = new DocumentArea(central);
    row->addWidget(mdiArea, 1);
    pTools = new QFrame(central);
    pTools->setObjectName(QStringLiteral("pTools"));
    pTools->setFixedWidth(CommandTable::kToolColumnWidth);
    pTools->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    row->addWidget(pTools);
    column->addLayout(row, 1);
    setCentralWidget(central);

    buildMenus();
    buildToolBar();
    buildToolColumn();
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this] { mergeMenus(); });
    mergeMenus();
    auto* line = new StatusLine(this);
    setStatusBar(line);
    m_statusLine = line;
    // Shown when asked for (Check Page, Next Message); the counts stand in the status line.
    m_messages = new MessagesPanel(this);
    addDockWidget(Qt::BottomDockWidgetArea, m_messages);
    m_messages->hide();
    line->addPermanentWidget(m_messages->statusFigure());
    connect(m_messages, &MessagesPanel::placeChosen, this, [this] {
        if (TMDIEdit* doc = documents().isEmpty() ? nullptr : activeDocument())
            doc->setFocus();
    });
    // F6 goes between the page and its Messages, as between the panes of other programs.
    auto* panes = new QAction(this);
    panes->setObjectName(QStringLiteral("aMessagesOrPage"));
    panes->setShortcut(Qt::Key_F6);
    addAction(panes);
    connect(panes, &QAction::triggered, this, [this] {
        TMDIEdit* doc = documents().isEmpty() ? nullptr : activeDocument();
        if (m_messages->hasListFocus() && doc)
            doc->setFocus();
        else if (doc)
            m_messages->takeFocus();
    });
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this] { followActiveDocument(); });
    new ReloadOffer(*this, *mdiArea);
    // Files dropped anywhere on the frame open; a page takes its own drops.
    connect(new FileDrops(this), &FileDrops::dropped, this, &TMDIMain::openFiles);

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
    setPreferences(Preferences::fromSettings(ini));
    mFileRecent->setPages(RecentPages::read(ini));
    m_display = PageDisplay::fromSettings(ini);
}

void TMDIMain::keepInIniFile(const std::function<void(IniFile&)>& write) {
    IniFile ini(IniFilePath());
    try {
        write(ini);
    } catch (const EIniFileError&) {
    }
}

void TMDIMain::changeDisplay(const PageDisplay& display) {
    m_display = display;
    for (TMDIEdit* doc : documents())
        doc->showDisplay(display);
    keepInIniFile([&](IniFile& ini) { display.toSettings(ini); });
}

void TMDIMain::setPreferences(const Preferences& values) {
    m_programs.setPreferences(values);
}

void TMDIMain::showHints(const Preferences& values) {
    sbTest->setToolTip(values.TestHint);
    sbPaint->setToolTip(values.GraphicHint);
    sbViewer->setToolTip(values.ViewerHint);
}

void TMDIMain::runCommand(Command command) {
    if (CommandTable::targetOf(command) == CommandTable::Target::Document) {
        if (TMDIEdit* doc = activeDocument())
            doc->runCommand(command);
        return;
    }
    CommandTable::runHandler(*this, kFrameHandlers, command);
}

void TMDIMain::buildMenus() {
    const auto run = [this](Command command) { runCommand(command); };
    mFile = CommandWidgets::build(CommandTable::kFrameMenus[0], this, this, run);
    mWindows = CommandWidgets::build(CommandTable::kFrameMenus[1], this, this, run);
    mHelp = CommandWidgets::build(CommandTable::kFrameMenus[2], this, this, run);
    mFileRecent = new RecentPagesMenu(this);
    CommandWidgets::placeRecentPages(mFile, CommandTable::kFrameMenus[0], mFileRecent);
    connect(mFileRecent, &RecentPagesMenu::chosen, this,
            [this](const QString& path) { Errors::guard([&] { openRecentPage(path); }); });
    // Below its own items the Windows menu lists the open documents.
    connect(mWindows, &QMenu::aboutToShow, this, [this] {
        mdiArea->listIn(mWindows, qsizetype(std::size(CommandTable::kFrameWindows)));
    });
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

void TMDIMain::buildToolBar() {
    CommandWidgets::buildToolBar(Panel1, this, [this](Command c) { runCommand(c); });
    sbTest = Panel1->findChild<QToolButton*>(QStringLiteral("sbTest"));
    sbPaint = Panel1->findChild<QToolButton*>(QStringLiteral("sbPaint"));
    sbViewer = Panel1->findChild<QToolButton*>(QStringLiteral("sbViewer"));
    sbBold = Panel1->findChild<QToolButton*>(QStringLiteral("sbBold"));
    sbItalic = Panel1->findChild<QToolButton*>(QStringLiteral("sbItalic"));
}

QFont TMDIMain::toolColumnFont() {
    QFont arial(QStringLiteral("Arial"));
    arial.setPixelSize(11);
    return arial;
}

void TMDIMain::buildToolColumn() {
    CommandWidgets::buildToolColumn(pTools, toolColumnFont(), this,
                                    [this](Command c) { runCommand(c); });
}

TMDIEdit* TMDIMain::activeDocument() const {
    return mdiArea->activeDocument();
}

QList<TMDIEdit*> TMDIMain::documents() const {
    return mdiArea->documents();
}

void TMDIMain::addDocument(TMDIEdit* doc) {
    QMdiSubWindow* w = mdiArea->addWindow(doc);
    connect(
        w, &QObject::destroyed, this,
        [this] {
            mergeMenus();
            followActiveDocument();
        },
        Qt::QueuedConnection);
    doc->setHost(this);
    connect(doc, &TMDIEdit::saved, this, [this, doc] { rememberPage(doc->filePath()); });
    connect(doc, &TMDIEdit::messagesWanted, m_messages, &QWidget::show);
    mdiArea->showNew(w);
    doc->setFocus(); // the page takes the keyboard
    mergeMenus();
    followActiveDocument();
    emit documentAdded(doc);
}

void TMDIMain::followActiveDocument() {
    TMDIEdit* doc = activeDocument();
    if (!doc && !documents().isEmpty())
        return; // the frame merely lost the focus
    if (m_statusLine)
        m_statusLine->setDocument(doc);
    m_messages->setCheck(doc ? &doc->check() : nullptr);
}

TMDIEdit* TMDIMain::openPath(const QString& path) {
    for (TMDIEdit* doc : documents()) {
        if (doc->filePath() == path) { // the same string, letter case counting
            mdiArea->activate(doc);
            rememberPage(path);
            return doc;
        }
    }
    auto* doc = new TMDIEdit(this);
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

void TMDIMain::openFiles(const QStringList& paths) {
    for (const QString& path : paths)
        Errors::guard([&] { openPath(path); });
}

QMenu* TMDIMain::recentPagesMenu() const {
    return mFileRecent;
}

const QStringList& TMDIMain::recentPages() const {
    return mFileRecent->pages();
}

void TMDIMain::rememberPage(const QString& path) {
    if (mFileRecent->add(path))
        keepRecentPages();
}

void TMDIMain::openRecentPage(const QString& path) {
    try {
        openPath(path);
    } catch (const EFOpenError&) {
        // Gone, or a folder now: no page there any more. A page that is there but cannot be
        // read stays, to be opened once it can be.
        if (!QFileInfo(path).isFile() && mFileRecent->remove(path))
            keepRecentPages();
        throw;
    }
}

void TMDIMain::keepRecentPages() {
    keepInIniFile([this](IniFile& ini) { mFileRecent->write(ini); });
}

void TMDIMain::mFileNewClick() {
    TNewDlg dlg(this);
    if (Prompts::get().runModal(dlg) != QDialog::Accepted)
        return;
    auto* doc = new TMDIEdit(this);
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
    m_programs.editPreferences(this);
}

QString TMDIMain::activePageFile() const {
    return activeDocument() ? activeDocument()->filePath() : QString();
}

void TMDIMain::RunTestEngine(const QString& parameter) {
    m_programs.run(ProgramStarter::Program::Browser, parameter, activePageFile());
}

void TMDIMain::RunGraphicEngine(const QString& parameter) {
    m_programs.run(ProgramStarter::Program::GraphicsEditor, parameter, activePageFile());
}

void TMDIMain::RunViewerEngine(const QString& parameter) {
    m_programs.run(ProgramStarter::Program::Viewer, parameter, activePageFile());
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

void TMDIMain::mWindowsTileVClick() {
    mdiArea->tile(true);
}
void TMDIMain::mWindowsTileHClick() {
    mdiArea->tile(false);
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
    // Asked even when the frame seems active: for a moment after the user turns to another
    // program, Qt still takes the frame for the active window.
    if (isMinimized())
        activateWindow(); // a minimised frame becomes active but stays minimised
    else
        WindowFront::activateForUser(this); // the user's start, wherever they work now
}

void TMDIMain::InsertTag(const QString& tag, bool openOnly) {
    if (TMDIEdit* doc = activeDocument())
        TagCommands::insertTag(*doc, tag, openOnly);
}

void TMDIMain::onActiveDocument(void (*command)(TMDIEdit&, QWidget*)) {
    if (TMDIEdit* doc = activeDocument())
        command(*doc, this);
}

void TMDIMain::sbEntityClick() {
    onActiveDocument(TagCommands::entity);
}
void TMDIMain::sbFormatClick() {
    onActiveDocument(TagCommands::format);
}
void TMDIMain::sbHeadingClick() {
    onActiveDocument(TagCommands::heading);
}
void TMDIMain::sbImageClick() {
    onActiveDocument(TagCommands::image);
}
void TMDIMain::sbLinkClick() {
    onActiveDocument(TagCommands::link);
}
void TMDIMain::sbListsClick() {
    onActiveDocument(TagCommands::lists);
}
void TMDIMain::sbOtherClick() {
    onActiveDocument(TagCommands::other);
}

void TMDIMain::InsertCaption() {
    // The tag per button; both wrap the selection.
    const QObject* button = sender();
    if (button && (button == sbBold || button == sbItalic))
        InsertTag(button == sbBold ? QStringLiteral("B") : QStringLiteral("I"), false);
}

void TMDIMain::sbTimeClick() {
    if (TMDIEdit* doc = activeDocument())
        TagCommands::dateTime(*doc);
}
