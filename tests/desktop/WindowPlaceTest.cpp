// Where File > New puts its document windows, as a screen reader sees them: each about three
// quarters of the frame's client area wide and high, a title bar's height below and right of
// the one before, and back at the client area's top left when it would run off.
#include "Accessible.h"
#include "KedoDesktop.h"

#include <algorithm>
#include <csignal>

using Desktop::AccessibleTree;

namespace {

struct DocumentWindows {
    QRect area;                 // the frame's client area
    std::vector<QRect> windows; // in the order they were made
    std::vector<int> titleBars; // each window's title bar: from its top to its contents' top
    AccessibleTree tree;
};

// The client area (the one layered pane of the frame) and the document windows in it; nothing
// when the tree does not show them (yet).
std::optional<DocumentWindows> documentWindows(Desktop::Session& session) {
    DocumentWindows found;
    found.tree = AccessibleTree::read(session, QStringLiteral("kedo"));
    const std::vector<size_t> panes = found.tree.find(QStringLiteral("layered pane"));
    if (panes.size() != 1)
        return std::nullopt;
    found.area = found.tree.at(panes.front()).extents;
    for (const size_t i : found.tree.children(panes.front())) {
        const Desktop::Accessible& w = found.tree.at(i);
        if (w.role != QStringLiteral("frame"))
            continue;
        const std::vector<size_t> contents = found.tree.children(i);
        if (contents.empty())
            return std::nullopt;
        found.windows.push_back(w.extents);
        found.titleBars.push_back(found.tree.at(contents.front()).extents.top() - w.extents.top());
    }
    return found;
}

std::string show(const QRect& r) {
    return QStringLiteral("(%1,%2 %3x%4)")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

} // namespace

class NewWindowPlace : public KedoTest {};

TEST_F(NewWindowPlace, EachCascadesFromTheLastAndWrapsToTheTopLeft) {
    startKedo(AccessibleTree::withAccessibility());
    std::optional<QPoint> previous;
    std::vector<QRect> placed;
    bool wrapped = false;
    // Until one window has gone back to the top left, and the one after it a step from there;
    // a client area of the screen's size holds a few dozen steps at most.
    for (size_t n = 1; n <= 40; ++n) {
        SCOPED_TRACE("window " + std::to_string(n));
        newPage();
        std::optional<DocumentWindows> shown;
        Desktop::poll([&] {
            shown = documentWindows(session());
            return (shown && shown->windows.size() == n) || session().anyCrashed();
        });
        ASSERT_TRUE(shown && shown->windows.size() == n)
            << "the client area does not show " << n << " document windows\n"
            << (shown ? shown->tree.text().toStdString() : std::string());
        const QRect area = shown->area;
        const QRect made = shown->windows.back();
        const int step = shown->titleBars.front();
        ASSERT_GT(step, 0);
        // Three quarters, give or take a line of the client area's frame.
        EXPECT_NEAR(made.width(), area.width() * 3 / 4, 2) << show(made) << " in " << show(area);
        EXPECT_NEAR(made.height(), area.height() * 3 / 4, 2) << show(made) << " in " << show(area);

        QPoint expected = area.topLeft();
        if (previous) {
            const QPoint next = *previous + QPoint(step, step);
            if (QRect(next, made.size()).intersected(area) == QRect(next, made.size()))
                expected = next;
            else
                wrapped = true;
        }
        EXPECT_EQ(made.topLeft(), expected)
            << show(made) << " in " << show(area) << ", a step of " << step << ", expected at "
            << expected.x() << ',' << expected.y();
        if (HasFailure())
            return;
        // A new window moves none of those made before it.
        EXPECT_TRUE(std::equal(placed.begin(), placed.end(), shown->windows.begin()))
            << shown->tree.text().toStdString();
        placed.push_back(made);
        if (wrapped && expected != area.topLeft())
            return;
        previous = made.topLeft();
    }
    ADD_FAILURE() << "no new window went back to the top left";
}

// A page named when the editor starts, or by a later start while it runs, comes in the window
// that File > Open gives it once the frame is up: not laid out for the frame's bounds from
// before the window manager maximised it.
class NamedPagePlace : public KedoTest {
protected:
    // The one document window, once the client area shows it.
    DocumentWindows waitForOneWindow() {
        std::optional<DocumentWindows> shown;
        Desktop::poll([&] {
            shown = documentWindows(session());
            return (shown && shown->windows.size() == 1) || session().anyCrashed();
        });
        EXPECT_TRUE(shown && shown->windows.size() == 1)
            << "the client area does not show one document window\n"
            << (shown ? shown->tree.text().toStdString() : std::string());
        return shown && shown->windows.size() == 1 ? *shown : DocumentWindows();
    }

    // The window that came for the named page, then the one File > Open gives the same page
    // once that is closed: the same place and size, the first new window's.
    void expectAsFileOpenPlacesIt(const QString& path) {
        const DocumentWindows named = waitForOneWindow();
        ASSERT_FALSE(named.windows.empty());
        session().key(QStringLiteral("ctrl+w"));
        ASSERT_TRUE(Desktop::poll([&] {
            const std::optional<DocumentWindows> now = documentWindows(session());
            return now && now->windows.empty();
        })) << "the named page did not close";
        openPage(path);
        const DocumentWindows opened = waitForOneWindow();
        ASSERT_FALSE(opened.windows.empty());

        EXPECT_EQ(named.area, opened.area) << show(named.area) << " then " << show(opened.area);
        EXPECT_EQ(named.windows.front(), opened.windows.front())
            << "named: " << show(named.windows.front())
            << ", opened: " << show(opened.windows.front()) << " in " << show(opened.area);
        // Both are the frame's first new window: three quarters of its maximised client area.
        const QRect& area = opened.area;
        EXPECT_GT(area.width(), frameRect().width() * 3 / 4) << show(area);
        EXPECT_EQ(opened.windows.front().topLeft(), area.topLeft()) << show(area);
        EXPECT_NEAR(opened.windows.front().width(), area.width() * 3 / 4, 2) << show(area);
        EXPECT_NEAR(opened.windows.front().height(), area.height() * 3 / 4, 2) << show(area);
    }

    QString namedPage(const QString& name) {
        const QString path = session().file(name);
        Desktop::Session::writeFile(path, "<html>\r\n</html>\r\n");
        return path;
    }
};

TEST_F(NamedPagePlace, OnTheFirstStart) {
    const QString path = namedPage(QStringLiteral("named.htm"));
    KedoStart how;
    how.extra = AccessibleTree::withAccessibility();
    how.args = {path};
    startKedo(how);
    expectAsFileOpenPlacesIt(path);
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

TEST_F(NamedPagePlace, HandedOverByALaterStart) {
    const QString path = namedPage(QStringLiteral("handed.htm"));
    startKedo(AccessibleTree::withAccessibility());
    Desktop::Program& again = session().start(installedKedo(), {path});
    EXPECT_EQ(again.waitForExit(), 0) << again.describe().toStdString();
    expectAsFileOpenPlacesIt(path);
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

// The copy an earlier run left is offered first, over the frame; the named page comes once the
// offer is answered, in the same window.
TEST_F(NamedPagePlace, AfterTheRecoveryOffer) {
    startKedo();
    newPage();
    session().type(QStringLiteral("kept"));
    // A drop-down opened from the keyboard shows once the keys before it are handled.
    session().key(QStringLiteral("alt+f"));
    ASSERT_TRUE(Desktop::poll([this] { return !popups().empty(); })) << "no File menu";
    session().key(QStringLiteral("Escape Escape"));
    ASSERT_TRUE(Desktop::poll([this] { return popups().empty(); }));
    kedo().sendSignal(SIGTERM); // the changed page's copy is written as the editor ends
    ASSERT_EQ(kedo().waitForExit(), 128 + SIGTERM) << kedo().describe().toStdString();

    const QString path = namedPage(QStringLiteral("named.htm"));
    KedoStart how;
    how.extra = AccessibleTree::withAccessibility();
    how.args = {path};
    ASSERT_TRUE(startKedoWithDialog(QStringLiteral("Recover Pages"), how));
    std::optional<DocumentWindows> meanwhile;
    ASSERT_TRUE(Desktop::poll([&] { return (meanwhile = documentWindows(session())).has_value(); }))
        << "the client area is not in the tree";
    EXPECT_TRUE(meanwhile->windows.empty()) << "a page opened before the offer was answered\n"
                                            << meanwhile->tree.text().toStdString();
    session().key(QStringLiteral("Escape")); // the copy stays for another time
    backToFrame();
    expectAsFileOpenPlacesIt(path);
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}
