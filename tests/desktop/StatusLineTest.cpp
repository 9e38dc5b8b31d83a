// The frame's status line as a screen reader reads it: the caret's line and column, the
// selection's length, the page's encoding and line breaks and "Changed", each figure's text its
// accessible name, following real keys and real saves.
#include "Accessible.h"
#include "KedoDesktop.h"

using Desktop::AccessibleTree;
using Desktop::Session;

namespace {

// The five figures in the line's order: caret, selection, encoding, line breaks, changed; an
// empty one is not shown.
using Figures = QStringList;

std::string show(const Figures& f) {
    return ('[' + f.join(QStringLiteral(" | ")) + ']').toStdString();
}

class StatusLine : public KedoTest {
protected:
    void start() { startKedo(AccessibleTree::withAccessibility()); }

    // The figures of the status line now; nothing when it is not on the bus (yet).
    std::optional<Figures> figures(AccessibleTree* tree) {
        *tree = AccessibleTree::read(session(), QStringLiteral("kedo"));
        const std::vector<size_t> bars = tree->find(QStringLiteral("status bar"));
        if (bars.size() != 1)
            return std::nullopt;
        Figures shown;
        for (const size_t i : tree->children(bars.front()))
            if (tree->at(i).role == QStringLiteral("filler"))
                shown << tree->at(i).name;
        if (shown.size() != 5)
            return std::nullopt;
        return shown;
    }

    // Waits until the status line shows expected; a failure tells what it showed last.
    void expectFigures(const Figures& expected) {
        AccessibleTree tree;
        std::optional<Figures> seen;
        const bool shown = Desktop::poll([&] {
            seen = figures(&tree);
            return seen == expected || session().anyCrashed();
        });
        if (shown && seen == expected)
            return;
        const QString shot = session().file(QStringLiteral("status-line-failure.png"));
        session().screenshot().save(shot);
        ADD_FAILURE() << "the status line shows "
                      << (seen ? show(*seen) : std::string("no five figures")) << ", expected "
                      << show(expected) << " (the screen: " << shot.toStdString() << ")\n"
                      << tree.text().toStdString();
    }
};

struct Step {
    const char* keys; // xdotool key names, or text to type after "type:"
    const char* caret;
    const char* selection;
};

// On a new page, whose empty line 6 lies between "<BODY>" and a line of one space. Each step
// shows figures other than the step before it, so that a key still on its way cannot pass for
// one that was handled. Up and Down keep the caret's place on the screen, not its column, and
// the font is proportional: they go from a line's start, or from a line's end to a shorter one.
const Step kSteps[] = {
    {"type:abc", "Line 6, Col 4", ""},
    {"Home", "Line 6, Col 1", ""},
    {"Up", "Line 5, Col 1", ""},
    {"End", "Line 5, Col 7", ""},
    {"Down", "Line 6, Col 4", ""},
    {"Down", "Line 7, Col 2", ""},
    {"Up Home", "Line 6, Col 1", ""},
    {"shift+Right shift+Right", "Line 6, Col 3", "2 selected"},
    {"shift+End", "Line 6, Col 4", "3 selected"},
    // "abc", the line break as CR LF, and the space.
    {"shift+Down", "Line 7, Col 2", "6 selected"},
    {"shift+Up", "Line 6, Col 4", "3 selected"},
    // Left ends a selection at its start.
    {"Left", "Line 6, Col 1", ""},
    {"ctrl+End", "Line 10, Col 1", ""},
};

} // namespace

TEST_F(StatusLine, FollowsTheCaretAndTheSelectionThroughRealKeys) {
    start();
    newPage();
    // A page nobody has saved yet is a changed one.
    expectFigures({"Line 6, Col 1", "", "windows-1252", "CRLF", "Changed"});
    for (const Step& s : kSteps) {
        SCOPED_TRACE(s.keys);
        const QString keys = QString::fromLatin1(s.keys);
        if (keys.startsWith(QStringLiteral("type:")))
            session().type(keys.mid(5));
        else
            session().key(keys);
        expectFigures({QString::fromLatin1(s.caret), QString::fromLatin1(s.selection),
                       QStringLiteral("windows-1252"), QStringLiteral("CRLF"),
                       QStringLiteral("Changed")});
        if (HasFailure())
            return; // every later step starts from the wrong place
    }
    // Everything, up from the end: as long as the page's bytes.
    session().key(QStringLiteral("ctrl+shift+Home"));
    expectFigures({"Line 1, Col 1", QStringLiteral("%1 selected").arg(newPageBytes("abc").size()),
                   "windows-1252", "CRLF", "Changed"});
}

TEST_F(StatusLine, ShowsTheEncodingOfEachPageAndWhetherItIsChanged) {
    struct Page {
        const char* file;
        QByteArray bytes;
        const char* encoding;
        const char* lineBreak = "CRLF";
    };
    const Page pages[] = {
        {"declared.htm", "<META charset=\"UTF-8\">\r\n<P>plain</P>\r\n", "UTF-8"},
        {"ascii.htm", "<HTML>\r\n<P>plain</P>\r\n</HTML>\r\n", "windows-1252"},
        // Undeclared, yet no other encoding reads these bytes as they stand.
        {"undeclared.htm", "<P>caf\xC3\xA9</P>\r\n", "UTF-8"},
        {"lf.htm", "<HTML>\n<P>plain</P>\n</HTML>\n", "windows-1252", "LF"},
    };
    start();
    for (const Page& p : pages) {
        SCOPED_TRACE(p.file);
        const QString path = session().file(QString::fromLatin1(p.file));
        Session::writeFile(path, p.bytes);
        openPage(path);
        const QString encoding = QString::fromLatin1(p.encoding);
        const QString lineBreak = QString::fromLatin1(p.lineBreak);
        expectFigures({"Line 1, Col 1", "", encoding, lineBreak, ""});
        session().type(QStringLiteral("x"));
        expectFigures({"Line 1, Col 2", "", encoding, lineBreak, "Changed"});
        session().key(QStringLiteral("ctrl+s"));
        QString why;
        EXPECT_TRUE(session().waitForFile(path, "x" + p.bytes, &why)) << why.toStdString();
        expectFigures({"Line 1, Col 2", "", encoding, lineBreak, ""});
        if (HasFailure())
            break;
    }
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}
