// The checking of an open page: its messages and underlines, checked off the GUI thread and
// dropped when the page changes, spelling of the lines in view, the context menu's offers, and
// a checker that fails costing the check alone.
#include "PageCheck.h"
#include "CheckColours.h"
#include "LineUnderlining.h"
#include "MarkupColours.h"
#include "Memo.h"
#include "PageEdit.h"
#include "ScriptedPrompts.h"
#include "Spelling.h"
#include "TestFiles.h"

#include <QApplication>
#include <QMenu>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString bin(const char* program) {
    return QStringLiteral(KEDO_BIN_DIR "/") + QLatin1String(program);
}

// A page window's control, its memo and its check, shown (the spelling looks at what is in view).
struct Page {
    QTemporaryDir dir;
    PageEdit edit;
    Memo memo{&edit};
    QString path = dir.filePath(QStringLiteral("page.html"));
    PageCheck check{memo, edit, [this] { return path; }};

    explicit Page(const QString& text) {
        edit.setFont(QFont(QStringLiteral("Liberation Sans"), 12));
        edit.resize(500, 300);
        edit.show();
        memo.setText(text);
        memo.setModified(false);
        check.setChoice({false, true, true, true});
        check.setChecker(MarkupChecker(bin("kedo-check")));
    }
    // Checks now and waits for the outcome.
    bool checked() {
        int changes = 0;
        const auto c = QObject::connect(&check, &PageCheck::changed, [&] { ++changes; });
        check.checkNow();
        const bool done = QTest::qWaitFor([&] { return changes > 0 && !check.running(); }, 10000);
        QObject::disconnect(c);
        return done;
    }
    const CheckMessage* message(const QString& part) const {
        for (const CheckMessage& m : check.messages())
            if (m.text.contains(part))
                return &m;
        return nullptr;
    }
    QString at(const LineUnderline& u) const { return memo.line(u.line).mid(u.start, u.length); }
};

const QString kPage = QStringLiteral("<!DOCTYPE html>\r\n"
                                     "<html lang=\"en\"><head><title>Test</title></head>\r\n"
                                     "<body>\r\n"
                                     "<p>One <foo>thing</foo> and a wrongg word.</p>\r\n"
                                     "<p><a href=\"gone.html\">away</a></p>\r\n"
                                     "</body></html>\r\n");

TEST(PageCheck, FaultsBecomeMessagesAndUnderlinesWithoutTouchingThePage) {
    Page page(kPage);
    ASSERT_TRUE(page.checked());
    const CheckMessage* foo = page.message(QStringLiteral("<foo> is not recognized"));
    ASSERT_NE(foo, nullptr);
    EXPECT_EQ(foo->kind, CheckMessage::Error);
    EXPECT_EQ(page.memo.lineStart(foo->line) + foo->column, int(kPage.indexOf(u"<foo>")));
    const CheckMessage* link = page.message(QStringLiteral("No file \"gone.html\""));
    ASSERT_NE(link, nullptr);
    ASSERT_EQ(page.check.misspelt().size(), 1u);
    EXPECT_EQ(page.check.misspelt()[0].text, QStringLiteral("wrongg"));
    // Messages in the order of the page.
    for (std::size_t i = 1; i < page.check.messages().size(); ++i)
        EXPECT_LE(page.check.messages()[i - 1].line, page.check.messages()[i].line);

    QStringList underlined;
    for (const LineUnderline& u : page.edit.underlining().underlines())
        underlined << page.at(u);
    EXPECT_TRUE(underlined.contains(QStringLiteral("<foo>")));
    EXPECT_TRUE(underlined.contains(QStringLiteral("gone.html")));
    EXPECT_TRUE(underlined.contains(QStringLiteral("wrongg")));
    EXPECT_EQ(page.check.status(), QStringLiteral("1 error, 2 warnings, 1 link, 1 spelling"))
        << page.check.status().toStdString();
    // Display only: no change, no undo step.
    EXPECT_FALSE(page.memo.modified());
    EXPECT_FALSE(page.edit.document()->isUndoAvailable());
    EXPECT_EQ(page.memo.text(), kPage);
}

TEST(PageCheck, TheUnderlineIsDrawnUnderThePlaceInTheKindsColour) {
    // Plain text and coloured mark-up are drawn by two ways, each with its underlines. The
    // places found at one drawing are kept for the next: a bigger font, and lines wrapped in a
    // narrow window, move the word, and its underline with it.
    static const MarkupColours markup;
    for (const bool coloured : {false, true}) {
        SCOPED_TRACE(coloured ? "coloured" : "plain");
        Page page(kPage);
        page.edit.setLineColours(coloured ? &markup : nullptr);
        const QImage before = page.edit.viewport()->grab().toImage();
        ASSERT_TRUE(page.checked());
        const QColor colour = CheckColours::colour(CheckMessage::Spelling, page.edit.palette());
        const int line = 3;
        const int column = int(page.memo.line(line).indexOf(u"wrongg"));
        QImage first;
        auto underlinedWhereTheWordIs = [&](const char* after) {
            SCOPED_TRACE(after);
            const QImage shown =
                page.edit.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            if (first.isNull())
                first = shown;
            const QRect word = page.edit.lineRect(line, column, 6);
            ASSERT_TRUE(word.isValid());
            // The pixels in the spelling's colour stand in the word's lower part, and nowhere
            // else on its line.
            int inWord = 0, elsewhere = 0;
            for (int y = word.top(); y <= word.bottom() + 2; ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (shown.pixel(x, y) == colour.rgb()) {
                        if (x >= word.left() && x <= word.right() + 1 && y > word.center().y())
                            ++inWord;
                        else
                            ++elsewhere;
                    }
            EXPECT_GT(inWord, word.width() / 2);
            EXPECT_EQ(elsewhere, 0);
        };
        underlinedWhereTheWordIs("the check");
        EXPECT_NE(before, first);
        const QRect small = page.edit.lineRect(line, column, 6);
        page.edit.setFont(QFont(QStringLiteral("Liberation Sans"), 20));
        ASSERT_NE(page.edit.lineRect(line, column, 6), small);
        underlinedWhereTheWordIs("a bigger font");
        page.edit.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        page.edit.resize(260, 300);
        QApplication::processEvents();
        ASSERT_LT(page.edit.lineRect(line, column, 6).left(), small.left());
        underlinedWhereTheWordIs("lines wrapped");
    }
}

TEST(PageCheck, UnderlinesFollowEditsAndGoWithTheLinesEdited) {
    Page page(kPage);
    ASSERT_TRUE(page.checked());
    page.memo.setCaret(0);
    page.memo.replaceSelection(QStringLiteral("<!-- new -->\r\n"));
    bool found = false;
    for (const LineUnderline& u : page.edit.underlining().underlines())
        if (page.at(u) == u"wrongg") {
            found = true;
            EXPECT_EQ(u.line, 4);
        }
    EXPECT_TRUE(found);
    // The list goes to the place where it stands now.
    int foo = -1;
    for (std::size_t i = 0; i < page.check.listed().size(); ++i)
        if (page.check.listed()[i].text.contains(u"<foo>"))
            foo = int(i);
    ASSERT_GE(foo, 0);
    page.check.goTo(foo);
    EXPECT_EQ(page.memo.selectedText(), QStringLiteral("<foo>"));
    // Typing in the word's line takes its underline away until the next check.
    page.memo.setCaret(page.memo.lineStart(4));
    page.memo.replaceSelection(QStringLiteral("x"));
    for (const LineUnderline& u : page.edit.underlining().underlines())
        EXPECT_NE(u.line, 4);
}

TEST(PageCheck, NextAndPreviousGoRoundTheMessagesFromTheCaret) {
    Page page(kPage);
    ASSERT_TRUE(page.checked());
    const std::vector<CheckMessage>& all = page.check.listed();
    ASSERT_GE(all.size(), 2u);
    page.memo.setCaret(page.memo.lineStart(3));
    const int next = page.check.nextFrom(false);
    ASSERT_GE(next, 0);
    EXPECT_TRUE(all[std::size_t(next)].line > 3 ||
                (all[std::size_t(next)].line == 3 && all[std::size_t(next)].from > 0));
    // Before the caret there is none: the last of all, going round.
    for (const CheckMessage& m : all)
        ASSERT_GE(m.line, 3);
    EXPECT_EQ(page.check.nextFrom(true), int(all.size()) - 1);
    page.memo.setCaret(page.memo.lineStart(5));
    EXPECT_EQ(all[std::size_t(page.check.nextFrom(true))].line, 4);
    page.memo.setCaret(page.memo.length());
    EXPECT_EQ(page.check.nextFrom(false), page.check.nextFrom(false));
    EXPECT_EQ(all[std::size_t(page.check.nextFrom(false))].line, all.front().line); // round
}

TEST(PageCheck, TheListHoldsTheMisspeltWordsAmongTheMessagesByPlace) {
    Page page(kPage);
    ASSERT_TRUE(page.checked());
    const std::vector<CheckMessage>& rows = page.check.listed();
    ASSERT_EQ(rows.size(), page.check.messages().size() + page.check.misspelt().size());
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_TRUE(rows[i - 1].line < rows[i].line ||
                    (rows[i - 1].line == rows[i].line && rows[i - 1].column <= rows[i].column))
            << i;
    auto rowOf = [&](const QString& part) {
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (rows[i].text.contains(part))
                return int(i);
        return -1;
    };
    const int foo = rowOf(QStringLiteral("<foo> is not recognized"));
    const int word = rowOf(QStringLiteral("\"wrongg\" is not in the dictionary (en_US)"));
    const int link = rowOf(QStringLiteral("No file \"gone.html\""));
    ASSERT_GE(foo, 0);
    ASSERT_GE(word, 0);
    ASSERT_GE(link, 0);
    EXPECT_LT(foo, word);
    EXPECT_LT(word, link);
    EXPECT_EQ(rows[std::size_t(foo)].kind, CheckMessage::Error);
    EXPECT_EQ(rows[std::size_t(link)].kind, CheckMessage::Link);
    const CheckMessage& w = rows[std::size_t(word)];
    EXPECT_EQ(w.kind, CheckMessage::Spelling);
    EXPECT_EQ(w.text, QStringLiteral("\"wrongg\" is not in the dictionary (en_US)"));
    EXPECT_EQ(w.line, 3);
    EXPECT_EQ(w.column, int(page.memo.line(3).indexOf(u"wrongg")));

    // Its row selects the word, where it stands after a line put above it.
    page.memo.setCaret(0);
    page.memo.replaceSelection(QStringLiteral("<!-- new -->\r\n"));
    int shown = -1;
    QObject::connect(&page.check, &PageCheck::shown, [&](int row) { shown = row; });
    page.check.goTo(word);
    EXPECT_EQ(page.memo.selectedText(), QStringLiteral("wrongg"));
    EXPECT_EQ(page.memo.lineOfPos(page.memo.selStart()), 4);
    EXPECT_EQ(shown, word);

    // F8 and Shift+F8 pass through it: from before it (after </foo>) to it, then on to the
    // link's place, and back.
    page.memo.setCaret(page.memo.lineStart(4) + int(page.memo.line(4).indexOf(u" and a")));
    page.check.goTo(page.check.nextFrom(false));
    EXPECT_EQ(page.memo.selectedText(), QStringLiteral("wrongg"));
    page.check.goTo(page.check.nextFrom(false));
    EXPECT_EQ(page.memo.selectedText(), QStringLiteral("gone.html"));
    page.check.goTo(page.check.nextFrom(true));
    EXPECT_EQ(page.memo.selectedText(), QStringLiteral("wrongg"));
    EXPECT_EQ(page.memo.text(), QStringLiteral("<!-- new -->\r\n") + kPage);
}

TEST(PageCheck, AChangeOfThePageAbandonsTheCheck) {
    Page page(kPage);
    page.check.setChecker(MarkupChecker(bin("fakechecker"), {"hang"}));
    page.check.checkNow();
    ASSERT_TRUE(page.check.running());
    EXPECT_EQ(page.check.status(), QString()); // a quick check says nothing while it runs
    QTest::qWait(400);
    EXPECT_EQ(page.check.status(), QStringLiteral("Checking\u2026"));
    page.memo.setCaret(0);
    page.memo.replaceSelection(QStringLiteral(" "));
    EXPECT_FALSE(page.check.running());
    QTest::qWait(300);
    EXPECT_TRUE(page.check.messages().empty());
    EXPECT_EQ(page.check.status(), QString());
}

TEST(PageCheck, ACheckerThatCrashesOrHangsFailsTheCheckAndNothingElse) {
    for (const char* way : {"crash", "hang"}) {
        SCOPED_TRACE(way);
        Page page(kPage);
        MarkupChecker checker(bin("fakechecker"), {QLatin1String(way)});
        checker.setTimeLimit(1000);
        page.check.setChecker(checker);
        ASSERT_TRUE(page.checked());
        EXPECT_TRUE(page.check.markupFailed());
        EXPECT_TRUE(page.check.status().startsWith(QStringLiteral("Check failed")))
            << page.check.status().toStdString();
        EXPECT_EQ(page.message(QStringLiteral("is not recognized")), nullptr);
        EXPECT_NE(page.message(QStringLiteral("gone.html")), nullptr); // our own checks stand
        EXPECT_EQ(page.memo.text(), kPage);
        EXPECT_FALSE(page.memo.modified());
    }
}

TEST(PageCheck, OnlyTheLinesInViewAreSpeltAndThoseScrolledInNext) {
    QString text = QStringLiteral("<html lang=\"en\"><body>\r\n");
    for (int i = 0; i < 600; ++i)
        text += QStringLiteral("<p>line %1 qqwrong</p>\r\n").arg(i);
    Page page(text);
    ASSERT_TRUE(page.checked());
    const auto [first, last] = page.edit.linesInView();
    ASSERT_LT(last, 100);
    ASSERT_FALSE(page.check.misspelt().empty());
    // With them a screen above and two below (twenty lines at least).
    const int above = std::max(20, last - first + 1), below = std::max(20, 2 * (last - first + 1));
    for (const CheckMessage& m : page.check.misspelt())
        EXPECT_LE(m.line, last + below);
    int changes = 0;
    QObject::connect(&page.check, &PageCheck::changed, [&] { ++changes; });
    page.edit.verticalScrollBar()->setValue(page.edit.verticalScrollBar()->maximum());
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes > 0 && !page.check.running(); }, 10000));
    const auto inView = page.edit.linesInView();
    EXPECT_GT(inView.first, 500);
    bool lastLine = false;
    for (const CheckMessage& m : page.check.misspelt()) {
        EXPECT_GE(m.line, inView.first - above);
        lastLine = lastLine || m.line == 600;
    }
    EXPECT_TRUE(lastLine);
}

TEST(PageCheck, ALargePageIsNotHeldAfterItsCheckButReadAgainForTheLinesScrolledIn) {
    QString text = QStringLiteral("<html lang=\"en\"><body>\r\n");
    for (int i = 0; i < 600; ++i)
        text += QStringLiteral("<p>line %1 qqwrong <a href=\"#n%1\">x</a></p>\r\n").arg(i);
    Page page(text);
    page.check.setLargestKeptForTesting(1000); // the page is far longer
    page.check.setChoice({false, false, true, true});
    ASSERT_TRUE(page.checked());
    EXPECT_EQ(page.check.messages().size(), 600u);
    EXPECT_EQ(page.check.messages().back().line, 600);
    ASSERT_FALSE(page.check.misspelt().empty());
    int changes = 0;
    QObject::connect(&page.check, &PageCheck::changed, [&] { ++changes; });
    page.edit.verticalScrollBar()->setValue(page.edit.verticalScrollBar()->maximum());
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes > 0 && !page.check.running(); }, 10000));
    EXPECT_EQ(page.check.misspelt().back().line, 600);
    EXPECT_EQ(page.check.messages().size(), 600u);
    // A key while it is checked drops the check.
    page.check.checkNow();
    ASSERT_TRUE(page.check.running());
    page.memo.setCaret(0);
    page.memo.replaceSelection(QStringLiteral("x"));
    EXPECT_FALSE(page.check.running());
}

TEST(PageCheck, ALargePageScrolledIsSpeltInTheStateItsLinesAboveLeaveIt) {
    // A comment opened in the first screen runs on to the lines in view at the end: what is
    // read again for them starts inside it, and the words there are not spelt.
    QString text = QStringLiteral("<html lang=\"en\"><body>\r\n");
    for (int i = 1; i < 10; ++i)
        text += QStringLiteral("<p>line %1 qqwrong</p>\r\n").arg(i);
    text += QStringLiteral("<!-- a note\r\n");
    for (int i = 11; i < 600; ++i)
        text += QStringLiteral("qqcomment %1\r\n").arg(i);
    text += QStringLiteral("--> <p>qqlast</p>\r\n");
    Page page(text);
    page.check.setLargestKeptForTesting(1000);
    ASSERT_TRUE(page.checked());
    ASSERT_FALSE(page.check.misspelt().empty());
    int changes = 0;
    QObject::connect(&page.check, &PageCheck::changed, [&] { ++changes; });
    page.edit.verticalScrollBar()->setValue(page.edit.verticalScrollBar()->maximum());
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes > 0 && !page.check.running(); }, 10000));
    QStringList words;
    for (const CheckMessage& m : page.check.misspelt())
        words << m.text + u'@' + QString::number(m.line);
    EXPECT_EQ(words, QStringList({"qqlast@600"}));
    // Back at the top, the words there are found again.
    page.edit.verticalScrollBar()->setValue(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changes > 1 && !page.check.running(); }, 10000));
    ASSERT_FALSE(page.check.misspelt().empty());
    EXPECT_EQ(page.check.misspelt().front().text, QStringLiteral("qqwrong"));
    EXPECT_EQ(page.check.misspelt().front().line, 1);
    EXPECT_EQ(page.memo.text(), text);
}

TEST(PageCheck, TheContextMenuOffersSuggestionsAddAndIgnore) {
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    Spelling::forgetWordsForTesting();
    Page page(QStringLiteral("<p>A speling mistake and qqzork and qqzork.</p>\r\n"));
    ASSERT_TRUE(page.checked());
    ASSERT_EQ(page.check.misspelt().size(), 3u);
    auto offered = [&](int column) {
        QMenu menu;
        menu.addAction(QStringLiteral("Undo"));
        page.check.offerAt(&menu, 0, column);
        QStringList names;
        for (QAction* a : menu.actions())
            names << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return names;
    };
    const int speling = int(page.memo.line(0).indexOf(u"speling"));
    const QStringList menu = offered(speling + 2);
    ASSERT_GE(menu.size(), 5);
    EXPECT_TRUE(menu.contains(QStringLiteral("spelling")));
    EXPECT_LE(menu.indexOf(QStringLiteral("Add to Dictionary")), 5);
    EXPECT_EQ(menu.mid(menu.indexOf(QStringLiteral("Add to Dictionary"))),
              QStringList({"Add to Dictionary", "Ignore", "-", "Undo"}));
    EXPECT_EQ(offered(0), QStringList({"Undo"})); // "A" is no fault

    // A suggestion replaces the word, as one undo step.
    {
        QMenu m;
        page.check.offerAt(&m, 0, speling);
        for (QAction* a : m.actions())
            if (a->text() == u"spelling")
                a->trigger();
    }
    EXPECT_EQ(page.memo.line(0),
              QStringLiteral("<p>A spelling mistake and qqzork and qqzork.</p>"));
    EXPECT_TRUE(page.memo.modified());
    page.edit.undo();
    EXPECT_EQ(page.memo.line(0), QStringLiteral("<p>A speling mistake and qqzork and qqzork.</p>"));

    // Add to Dictionary: every underline of the word goes, and the word is kept in the list.
    ASSERT_TRUE(page.checked());
    const int zork = int(page.memo.line(0).indexOf(u"qqzork"));
    {
        QMenu m;
        page.check.offerAt(&m, 0, zork);
        for (QAction* a : m.actions())
            if (a->text() == u"Add to Dictionary")
                a->trigger();
    }
    for (const LineUnderline& u : page.edit.underlining().underlines())
        EXPECT_NE(page.at(u), QStringLiteral("qqzork"));
    EXPECT_EQ(page.check.misspelt().size(), 1u);
    EXPECT_EQ(readAll(home.filePath(QStringLiteral("kedo/words"))), QByteArray("qqzork\n"));
    ASSERT_TRUE(page.checked());
    EXPECT_EQ(page.check.misspelt().size(), 1u);
    {
        QMenu m;
        page.check.offerAt(&m, 0, speling);
        for (QAction* a : m.actions())
            if (a->text() == u"Ignore")
                a->trigger();
    }
    EXPECT_TRUE(page.check.misspelt().empty());
    qunsetenv("XDG_DATA_HOME");
    Spelling::forgetWordsForTesting();
}

TEST(PageCheck, AFaultOnEveryLineIsCountedButOnlyTheFirstTenThousandListed) {
    QString text;
    for (int i = 0; i < 10500; ++i)
        text += QStringLiteral("<a href=\"gone%1.html\">x</a>\r\n").arg(i);
    Page page(text);
    page.check.setChoice({false, false, true, false});
    ASSERT_TRUE(page.checked());
    ASSERT_EQ(page.check.messages().size(), 10000u);
    EXPECT_EQ(page.check.messages().back().line, 9999);
    EXPECT_EQ(page.edit.underlining().underlines().size(), 10000u);
    EXPECT_EQ(page.check.status(), QStringLiteral("10500 links (the first 10000 listed)"));
}

TEST(PageCheck, AWordTheListCannotKeepIsTakenForThisRunAndTheUserIsTold) {
    QTemporaryDir home;
    writeAll(home.filePath(QStringLiteral("kedo")), "a file where the folder should be");
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path()));
    Spelling::forgetWordsForTesting();
    ScriptedPrompts prompts;
    Page page(QStringLiteral("<p>qqunkept</p>\r\n"));
    ASSERT_TRUE(page.checked());
    ASSERT_EQ(page.check.misspelt().size(), 1u);
    QMenu m;
    page.check.offerAt(&m, 0, 3);
    for (QAction* a : m.actions())
        if (a->text() == u"Add to Dictionary")
            a->trigger();
    EXPECT_TRUE(page.check.misspelt().empty());
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked[0].text, QStringLiteral("Unable to write to ") +
                                         home.filePath(QStringLiteral("kedo/words")) +
                                         QStringLiteral("."));
    qunsetenv("XDG_DATA_HOME");
    Spelling::forgetWordsForTesting();
}

TEST(PageCheck, CheckingAsOneTypesBeginsAfterThePause) {
    Page page(QStringLiteral("<p>qqtyped</p>\r\n"));
    page.check.setIdleDelay(200);
    page.check.setChoice({true, true, true, true});
    page.memo.setCaret(3);
    page.memo.replaceSelection(QStringLiteral("x"));
    QTest::qWait(120);
    EXPECT_TRUE(page.check.misspelt().empty()); // not yet: the pause is not over
    // Another key: the pause is counted from it.
    page.memo.setCaret(3);
    page.memo.replaceSelection(QStringLiteral("y"));
    QTest::qWait(120);
    EXPECT_TRUE(page.check.misspelt().empty()); // 240 ms after the first key, 120 after this
    EXPECT_FALSE(page.check.running());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !page.check.misspelt().empty(); }, 10000));
    EXPECT_EQ(page.check.misspelt()[0].text, QStringLiteral("yxqqtyped"));
}

} // namespace
