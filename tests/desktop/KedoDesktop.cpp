/*
 * Starts the installed editor in a desktop session and drives it as a user does, with keys and
 * clicks, for the tests. A start has to come first: showFrame sets the process and the frame
 * window that the other helpers work on. Nothing here asks the editor where its menus are;
 * measureMenus walks the bar with the keyboard and notes where each drop-down opens, and the menu
 * clicks, the tool button positions and the check for an open page are all worked out from that.
 * Trouble is recorded as a test failure, and a helper that gives up returns only from itself, so
 * the calling test runs on.
 */
#include "KedoDesktop.h"

#include "CommandTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <unistd.h>

using Desktop::Window;

namespace {

// The two bars are told apart by their number of menus alone, 3 or 6, so they must keep different
// lengths, and their titles must stand in the order the Right key visits them.
const QStringList kBarWithoutPage{"File", "Windows", "Help"};
const QStringList kBarWithPage{"File", "Edit", "Search", "HTML", "Windows", "Help"};

// Compares the top left corners only; the sizes may differ.
bool samePlace(const QRect& a, const QRect& b) {
    return a.topLeft() == b.topLeft();
}

} // namespace

// What a page made by newPage holds once saved, with the typed bytes first in its body: for "new"
// the body is "new", CRLF, a space, CRLF.
QByteArray newPageBytes(const QByteArray& typed) {
    return "<HTML>\r\n<HEAD>\r\n<TITLE></TITLE>\r\n</HEAD>\r\n<BODY>\r\n" + typed +
           "\r\n \r\n</BODY>\r\n</HTML>\r\n";
}

// Installs on the first call; later ones find kedo there and return at once. The ini file and the
// started program therefore share one folder.
QString KedoTest::installedKedo() {
    const QString bin = session().home() + QStringLiteral("/.local/bin");
    const QString program = bin + QStringLiteral("/kedo");
    if (QFile::exists(program))
        return program;
    QDir().mkpath(bin);
    for (const char* name : {"kedo", "kedo.hlp", "kedo-check"}) {
        const QString from = Desktop::Session::binDir() + QLatin1Char('/') + name;
        const QString to = bin + QLatin1Char('/') + name;
        // A hard link where the folders share a file system: the program starts from its own
        // folder without a copy of its megabytes.
        if (::link(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
            // Reached when the link cannot be made, as across file systems. QFile::copy does not
            // overwrite, so a file already at the target is reported as a failure too.
            EXPECT_TRUE(QFile::copy(from, to)) << from.toStdString();
        }
    }
    return program;
}

QString KedoTest::iniFile() {
    return QFileInfo(installedKedo()).path() + QStringLiteral("/kedo.INI");
}

bool KedoTest::showFrame(const KedoStart& how) {
    // Written before the program starts, so that it is there when the program comes up.
    if (how.ini)
        Desktop::Session::writeFile(iniFile(), *how.ini);
    m_kedo =
        &session().start(installedKedo(), how.args, how.extra,
                         how.asOrdinaryUser ? Desktop::Session::asOrdinaryUser() : QStringList());
    m_frame = session().waitForWindow(QStringLiteral("^Kedo$"));
    if (!m_frame) {
        ADD_FAILURE() << "no frame window: " << m_kedo->describe().toStdString() << "; "
                      << session().describeDisplay().toStdString();
        return false;
    }
    // Shown maximised: it covers the screen's width once the window manager has placed it.
    if (!Desktop::poll([this] { return session().geometry(m_frame).width() == 1280; })) {
        ADD_FAILURE() << "the frame is not maximised";
        return false;
    }
    return true;
}

void KedoTest::startKedo(const QProcessEnvironment& extra) {
    KedoStart how;
    how.extra = extra;
    startKedo(how);
}

// For starts where the frame itself gets the keyboard. If a dialog comes up first, use
// startKedoWithDialog, which waits for the dialog's focus instead.
void KedoTest::startKedo(const KedoStart& how) {
    ASSERT_TRUE(showFrame(how));
    ASSERT_TRUE(session().waitForFocus(m_frame)) << "the frame never got the keyboard focus";
    // The pointer rests where no tooltip opens and nothing is highlighted.
    session().moveMouse(QPoint(640, 1000));
}

Window KedoTest::startKedoWithDialog(const QString& title, const QProcessEnvironment& extra) {
    KedoStart how;
    how.extra = extra;
    return startKedoWithDialog(title, how);
}

Window KedoTest::startKedoWithDialog(const QString& title, const KedoStart& how) {
    if (!showFrame(how))
        return Window();
    const Window dialog = waitForDialog(title);
    session().moveMouse(QPoint(640, 1000));
    return dialog;
}

QRect KedoTest::frameRect() {
    return session().geometry(m_frame);
}

std::vector<Window> KedoTest::popups() {
    std::vector<Window> found;
    for (const Window w : session().visibleWindows(QStringLiteral("^kedo$"), true))
        if (w != m_frame && session().bypassesWindowManager(w) &&
            session().geometry(w).height() > 30) // tooltips are a line of text
            found.push_back(w);
    return found;
}

// Waits for a drop-down whose corner is not that of notAt, so that after a Right key the menu just
// left is not taken for the next one. The result stays null if none comes in time or a program
// crashed.
QRect KedoTest::waitForPopup(const QRect& notAt) {
    QRect found;
    Desktop::poll([&] {
        for (const Window w : popups()) {
            const QRect r = session().geometry(w);
            if (!samePlace(r, notAt)) {
                found = r;
                return true;
            }
        }
        return session().anyCrashed();
    });
    return found;
}

bool KedoTest::waitForNoPopup() {
    return Desktop::poll([this] { return popups().empty(); });
}

// Opens File and presses Right until a drop-down shows at File's place again. Without a page that
// is the fourth one, which leaves three rectangles. Needs the frame's focus. If the count fits
// neither bar, titles is left as it was, so a lookup in it finds nothing.
std::vector<QRect> KedoTest::measureMenus(QStringList* titles) {
    std::vector<QRect> menus;
    if (!session().waitForFocus(m_frame)) {
        ADD_FAILURE() << "the frame does not have the focus";
        return menus;
    }
    session().key(QStringLiteral("alt+f"));
    QRect r = waitForPopup();
    // The limit of 8 ends the walk if File's place never comes round again.
    while (!r.isNull() && menus.size() < 8) {
        if (!menus.empty() && samePlace(r, menus.front()))
            break; // round the bar and back at File
        menus.push_back(r);
        session().key(QStringLiteral("Right"));
        r = waitForPopup(r);
    }
    session().key(QStringLiteral("Escape"));
    waitForNoPopup();
    session().key(QStringLiteral("Escape")); // leaves the menu bar
    if (menus.size() == size_t(kBarWithoutPage.size()))
        *titles = kBarWithoutPage;
    else if (menus.size() == size_t(kBarWithPage.size()))
        *titles = kBarWithPage;
    else
        ADD_FAILURE() << "the menu bar has " << menus.size() << " menus";
    return menus;
}

QRect KedoTest::menuPopup(const QString& title) {
    QStringList titles;
    const std::vector<QRect> menus = measureMenus(&titles);
    const int i = int(titles.indexOf(title));
    if (i < 0) {
        ADD_FAILURE() << "no menu " << title.toStdString() << " in the bar";
        return QRect();
    }
    return menus[size_t(i)];
}

// The first call works the keyboard through the menus, so it must be made while the frame has the
// focus. The point is kept for later calls; after a failed measurement it stays null and the next
// call tries again.
QPoint KedoTest::toolBarOrigin() {
    // The tool bar starts right below the menu bar, where the drop-downs open; the maximised
    // frame stays where it is.
    if (m_toolBarOrigin.isNull()) {
        QStringList titles;
        const std::vector<QRect> menus = measureMenus(&titles);
        if (!menus.empty())
            m_toolBarOrigin = QPoint(frameRect().left(), menus.front().top());
    }
    return m_toolBarOrigin;
}

QPoint KedoTest::toolButton(const std::string& name) {
    // The frame's fixed layout, as the command table gives it: the centre of a button.
    using namespace CommandTable;
    const QPoint origin = toolBarOrigin();
    for (const Button& b : kToolBar)
        if (name == b.name)
            return origin + QPoint(b.offset + kToolBarButtonSize / 2,
                                   kToolBarButtonTop + kToolBarButtonSize / 2);
    // QRect::right() is the last column inside, hence the 1: a frame from 0 with width 1280 has
    // right() 1279 and its edge at 1280.
    const int columnLeft = frameRect().right() + 1 - kToolColumnWidth;
    for (const Button& b : kToolColumn)
        if (name == b.name)
            return QPoint(columnLeft + kToolColumnButtonLeft + kToolColumnButtonWidth / 2,
                          origin.y() + kToolBarHeight + b.offset + kToolColumnButtonTop +
                              kToolColumnButtonHeight / 2);
    ADD_FAILURE() << "no tool button " << name;
    return QPoint();
}

void KedoTest::clickToolButton(const std::string& name) {
    session().click(toolButton(name));
}

QPoint KedoTest::pagePoint() {
    // A new document window opens at the top left of the client area, larger than this.
    return toolBarOrigin() + QPoint(60, CommandTable::kToolBarHeight + 60);
}

// Rows count from 0 at the top, or from -1 at the bottom: with rows 20 high, row 0 is clicked 10
// below the top and row -1 10 above the bottom. This holds only while the rows passed over have
// the uniform height.
void KedoTest::clickMenuItem(const QString& title, int row) {
    QStringList titles;
    const std::vector<QRect> menus = measureMenus(&titles);
    const int i = int(titles.indexOf(title));
    ASSERT_GE(i, 0) << "no menu " << title.toStdString();
    // Rows of a menu whose items are all alike: HTML's, or Windows' three without a page.
    const bool page = titles == kBarWithPage;
    const QRect uniform = menus[size_t(titles.indexOf(page ? "HTML" : "Windows"))];
    const double rowHeight =
        uniform.height() / double(page ? std::size(CommandTable::kDocumentHTML) : 3);
    const QRect popup = menus[size_t(i)];
    // The title is clicked halfway between the frame's top and the drop-down's top, just inside
    // the menu's left edge.
    const int barTop = frameRect().top();
    session().click(QPoint(popup.left() + 10, (barTop + popup.top()) / 2));
    const QRect shown = waitForPopup();
    ASSERT_TRUE(samePlace(shown, popup)) << "the " << title.toStdString() << " menu did not open";
    const int y = row >= 0 ? popup.top() + int((row + 0.5) * rowHeight)
                           : popup.bottom() - int((-row - 0.5) * rowHeight);
    session().click(QPoint(popup.left() + 30, y));
    ASSERT_TRUE(waitForNoPopup()) << "the " << title.toStdString() << " menu stayed open";
}

// The title is matched whole and literally, so the dot in "Save HTML File." is only a dot. A crash
// ends the wait early. Without a window the failure is recorded and a null Window returned, which
// callers assert on.
Window KedoTest::waitForDialog(const QString& title) {
    // The error box has the frame's title: a dialog is any other window of that title.
    const QString regex = QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$');
    Window w;
    Desktop::poll([&] {
        for (const Window found : session().visibleWindows(regex))
            if (found != m_frame)
                w = found;
        return w || session().anyCrashed();
    });
    EXPECT_TRUE(w) << "no window \"" << title.toStdString() << "\"; "
                   << session().describeDisplay().toStdString();
    if (w) {
        EXPECT_TRUE(session().waitForFocus(w))
            << "the window \"" << title.toStdString() << "\" did not get the focus";
    }
    return w;
}

// Goes through the menus to find out, so it needs the frame's focus and no dialog open.
bool KedoTest::pageOpen() {
    QStringList titles;
    measureMenus(&titles);
    return titles == kBarWithPage;
}

void KedoTest::backToFrame() {
    EXPECT_TRUE(session().waitForFocus(m_frame)) << "the frame did not get the focus back";
}

void KedoTest::menuCommand(const QString& menuKey, const QString& itemKeys) {
    ASSERT_TRUE(session().waitForFocus(m_frame));
    session().key(menuKey);
    // The item's key goes to the drop-down once it is open.
    waitForPopup();
    session().key(itemKeys);
}

void KedoTest::newPage() {
    menuCommand(QStringLiteral("alt+f"), QStringLiteral("n"));
    ASSERT_TRUE(waitForDialog(QStringLiteral("New Page Setup")));
    session().key(QStringLiteral("Return"));
    backToFrame();
}

// Returns without waiting for the frame, so that a test can meet a message that opening the file
// brings up; openPage is for files that open without one.
void KedoTest::chooseToOpen(const QString& path) {
    menuCommand(QStringLiteral("alt+f"), QStringLiteral("o"));
    ASSERT_TRUE(waitForDialog(QStringLiteral("Open")));
    // With a page open, the field offers that page's name: the path typed replaces it.
    session().key(QStringLiteral("ctrl+a"));
    session().type(path);
    session().key(QStringLiteral("Return"));
}

void KedoTest::openPage(const QString& path) {
    chooseToOpen(path);
    backToFrame();
}

// Returns before the file is known to be written; tests wait for its bytes with waitForFile.
void KedoTest::save() {
    // "&Save" and "&Save As..." share their letter: the first press only picks Save.
    menuCommand(QStringLiteral("alt+f"), QStringLiteral("s Return"));
}

// Answers no question about replacing a file, so path should name a new one.
void KedoTest::saveAs(const QString& path) {
    menuCommand(QStringLiteral("alt+f"), QStringLiteral("s s Return"));
    ASSERT_TRUE(waitForDialog(QStringLiteral("Save HTML File.")));
    session().key(QStringLiteral("ctrl+a"));
    session().type(path);
    session().key(QStringLiteral("Return"));
    backToFrame();
}

// Answers no question either: the frame must have the keyboard, and the pages should be saved or
// unchanged.
std::optional<int> KedoTest::quit() {
    session().key(QStringLiteral("ctrl+q"));
    return m_kedo->waitForExit();
}
