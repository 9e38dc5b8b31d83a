#include "MDIMain.h"

#include "CommandMenus.h"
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
#include "MDIEdit.h"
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

using CommandTable::Command;

namespace {

// The frame's handler of each of its commands.
const struct {
    Command command;
    void (TMDIMain::*handler)();
} kFrameHandlers[] = {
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

// A speed button of the tool bar or the tool column, as its row of the table says.
QToolButton* speedButton(QWidget* parent, const CommandTable::Button& row, const QRect& place) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(row.name));
    b->setGeometry(place);
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setToolTip(QString::fromLatin1(row.hint));
    return b;
}

} // namespace

TMDIMain::TMDIMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("MDIMain"));
    setWindowTitle(QStringLiteral("Kedo"));
    setGeometry(262, 99, 523, 393);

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
    mdiArea = new QMdiArea(central);
    mdiArea->setObjectName(QStringLiteral("ClientArea"));
    row->addWidget(mdiArea, 1);
    pTools = new QFrame(central);
    pTools->setObjectName(QStringLiteral("pTools"));
    pTools->setFixedWidth(CommandTable::kToolColumnWidth);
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
    m_recent = RecentPages(RecentPages::read(ini));
    showRecentPages();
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
    m_preferences = values;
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
    for (const auto& h : kFrameHandlers)
        if (h.command == command)
            (this->*h.handler)();
}

void TMDIMain::buildMenus() {
    const auto run = [this](Command command) { runCommand(command); };
    mFile = CommandMenus::build(CommandTable::kFrameMenus[0], this, this, run);
    mWindows = CommandMenus::build(CommandTable::kFrameMenus[1], this, this, run);
    mHelp = CommandMenus::build(CommandTable::kFrameMenus[2], this, this, run);
    mFileRecent = new QMenu(QStringLiteral("Recent Pages"), this);
    mFileRecent->setObjectName(QStringLiteral("mFileRecent"));
    CommandMenus::placeRecentPages(mFile, CommandTable::kFrameMenus[0], mFileRecent);
    connect(mWindows, &QMenu::aboutToShow, this, &TMDIMain::listDocumentsInWindowsMenu);
}

void TMDIMain::listDocumentsInWindowsMenu() {
    // Below the menu's own items it lists the open documents; choosing one activates it.
    const QList<QAction*> actions = mWindows->actions();
    for (qsizetype i = qsizetype(std::size(CommandTable::kFrameWindows)); i < actions.size(); ++i)
        delete actions.at(i);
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
    // The pictures are drawn in the order of the buttons.
    static_assert(std::size(CommandTable::kToolBar) == std::size_t(ToolIcon::Exit) + 1);
    int i = 0;
    for (const CommandTable::Button& row : CommandTable::kToolBar) {
        QToolButton* b =
            speedButton(Panel1, row,
                        QRect(row.offset, CommandTable::kToolBarButtonTop,
                              CommandTable::kToolBarButtonSize, CommandTable::kToolBarButtonSize));
        b->setIcon(toolIcon(ToolIcon(i++)));
        b->setIconSize(QSize(16, 16));
        const Command command = row.command;
        connect(b, &QToolButton::clicked, this,
                Errors::guarded([this, command] { runCommand(command); }));
    }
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
    const QFont arial = toolColumnFont();
    for (const CommandTable::Button& row : CommandTable::kToolColumn) {
        QToolButton* b = speedButton(pTools, row,
                                     QRect(CommandTable::kToolColumnButtonLeft,
                                           row.offset + CommandTable::kToolColumnButtonTop,
                                           CommandTable::kToolColumnButtonWidth,
                                           CommandTable::kToolColumnButtonHeight));
        b->setText(QString::fromLatin1(row.caption));
        b->setFont(arial);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        const Command command = row.command;
        connect(b, &QToolButton::clicked, this,
                Errors::guarded([this, command] { runCommand(command); }));
    }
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
    doc->setHost(this);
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
    keepInIniFile([this](IniFile& ini) { m_recent.write(ini); });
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
    dlg.setPreferences(Preferences::fromSettings(ini));
    if (Prompts::get().runModal(dlg) != QDialog::Accepted)
        return;
    // Each value is applied only once it is written: a failed write stops there, and what was
    // written before it stays in force.
    Preferences inForce = m_preferences;
    const auto apply = qScopeGuard([&] { setPreferences(inForce); });
    dlg.preferences().toSettings(ini, inForce);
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
    run->Launch();
}
} // namespace

void TMDIMain::RunTestEngine(const QString& parameter) {
    runEngine(WinRun, m_preferences.TestEngine, parameter,
              QStringLiteral("Must declare path to Browser from Preferences!"));
}

void TMDIMain::RunGraphicEngine(const QString& parameter) {
    runEngine(WinRun, m_preferences.GraphicEngine, parameter,
              QStringLiteral("Must declare a path to Graphics Editor from Preferences!"));
}

void TMDIMain::RunViewerEngine(const QString& parameter) {
    runEngine(WinRun, m_preferences.ViewerEngine, parameter,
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
