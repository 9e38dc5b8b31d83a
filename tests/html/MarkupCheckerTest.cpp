// The mark-up checker's messages at the page's places, with the real checker; and a checker
// that crashes, hangs or lies costs the check, nothing more.
#include "MarkupChecker.h"
#include "CheckText.h"
#include "Memo.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <gtest/gtest.h>
#include <thread>

namespace {

QString bin(const char* program) {
    return QStringLiteral(KEDO_BIN_DIR "/") + QLatin1String(program);
}

// The first message whose text holds part, or none.
const CheckMessage* find(const std::vector<CheckMessage>& messages, const QString& part) {
    for (const CheckMessage& m : messages)
        if (m.text.contains(part))
            return &m;
    return nullptr;
}

struct PlaceCase {
    const char* name;
    QString page;    // as the file holds it: CR LF, LF or lone CR breaks
    QString message; // part of the message's text
    QString at;      // what stands at the message's place in the page: its first occurrence
    QString shown;   // the stretch shown for it
};

// The checker counts its columns in characters, and its lines by LF; the page counts UTF-16
// units and a break as two. Each page has its fault after something that counts differently.
TEST(MarkupChecker, MessagesStandWhereTheFaultIsInThePage) {
    const QString smile = QString::fromUtf8("\xf0\x9f\x98\x80"); // outside the BMP: two units
    const PlaceCase cases[] = {
        {"tabs", QStringLiteral("<p>\t\t<foo>x</foo>\n"), QStringLiteral("<foo> is not"),
         QStringLiteral("<foo>"), QStringLiteral("<foo>")},
        {"non-BMP", QStringLiteral("<p>") + smile + smile + QStringLiteral("<bar>\n"),
         QStringLiteral("<bar> is not"), QStringLiteral("<bar>"), QStringLiteral("<bar>")},
        {"CR LF",
         QStringLiteral("<!DOCTYPE html>\r\n<title>t</title>\r\n<p>") + smile +
             QStringLiteral("\r\n<p>\xe9<baz>\r\n"),
         QStringLiteral("<baz> is not"), QStringLiteral("<baz>"), QStringLiteral("<baz>")},
        {"lone CR", QStringLiteral("<title>t</title>\r<p>a\r<qq>\r"), QStringLiteral("<qq> is"),
         QStringLiteral("<qq>"), QStringLiteral("<qq>")},
        {"control characters", QStringLiteral("<p>a\x01\x1b\x0c<q1>\n"),
         QStringLiteral("<q1> is not"), QStringLiteral("<q1>"), QStringLiteral("<q1>")},
        {"line separator", QStringLiteral("<p>a") + QChar(0x2028) + QStringLiteral("b<q2>\n"),
         QStringLiteral("<q2> is not"), QStringLiteral("<q2>"), QStringLiteral("<q2>")},
        {"byte order mark", QChar(0xFEFF) + QStringLiteral("<p><q3>\n"),
         QStringLiteral("<q3> is not"), QStringLiteral("<q3>"), QStringLiteral("<q3>")},
        {"noncharacter", QStringLiteral("<p>") + QChar(0xFFFE) + QStringLiteral("<q4>\n"),
         QStringLiteral("<q4> is not"), QStringLiteral("<q4>"), QStringLiteral("<q4>")},
        {"lone surrogate", QStringLiteral("<p>") + QChar(0xD800) + QStringLiteral("<q5>\n"),
         QStringLiteral("<q5> is not"), QStringLiteral("<q5>"), QStringLiteral("<q5>")},
        {"after the tag",
         QStringLiteral("<title>t</title>\r\n<p>") + smile +
             QStringLiteral(" <img src=\"a.png\" width=10>\r\n<p>y\r\n"),
         QStringLiteral("missing 'alt'"), QStringLiteral(" <img") /* just past its > */,
         QStringLiteral("<img src=\"a.png\" width=10>")},
        {"entity", QStringLiteral("<p>\t&bogus; x\n"), QStringLiteral("unknown entity"),
         QStringLiteral("&bogus;"), QStringLiteral("&bogus;")},
    };
    QPlainTextEdit edit;
    Memo memo(&edit);
    MarkupChecker checker(bin("kedo-check"));
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        memo.setText(c.page);
        const CheckText text = CheckText::fromPage(c.page);
        const MarkupChecker::Result r = checker.run(text);
        ASSERT_EQ(r.outcome, MarkupChecker::Result::Checked);
        const CheckMessage* m = find(r.messages, c.message);
        ASSERT_NE(m, nullptr);
        // The page as Memo holds it: CR LF breaks, positions in UTF-16 units.
        const QString page = memo.text();
        int expected = int(page.indexOf(c.at));
        ASSERT_GE(expected, 0);
        if (c.at.startsWith(u' '))
            expected = int(page.indexOf(u'>', expected)) + 1;
        EXPECT_EQ(memo.lineStart(m->line) + m->column, expected) << m->text.toStdString();
        EXPECT_EQ(page.mid(memo.lineStart(m->line) + m->from, m->length), c.shown);
        EXPECT_EQ(m->kind, c.message.contains(u"alt")      ? CheckMessage::Access
                           : c.message.contains(u"entity") ? CheckMessage::Warning
                                                           : CheckMessage::Error);
    }
}

TEST(MarkupChecker, APageWithoutFaultsHasNoMessages) {
    const QString page = QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\"><head><meta "
                                        "charset=\"utf-8\"><title>A</title></head>\n<body><p "
                                        "style=\"color: red\">Fine <img src=\"a.png\" "
                                        "alt=\"A\">.</p></body></html>\n");
    const MarkupChecker::Result r = MarkupChecker(bin("kedo-check")).run(CheckText::fromPage(page));
    ASSERT_EQ(r.outcome, MarkupChecker::Result::Checked);
    for (const CheckMessage& m : r.messages)
        ADD_FAILURE() << m.text.toStdString();
}

TEST(MarkupChecker, ACheckerThatGoesWrongFailsTheCheckAndNothingElse) {
    const CheckText page = CheckText::fromPage(QStringLiteral("<p>x</p>\n").repeated(2000));
    const char* const ways[] = {"crash",   "hang",      "early", "memory",
                                "garbage", "truncated", "fail",  "flood"};
    for (const char* way : ways) {
        SCOPED_TRACE(way);
        MarkupChecker checker(bin("fakechecker"), {QLatin1String(way)});
        checker.setTimeLimit(1500);
        checker.setMemoryLimit(qint64(128) << 20);
        QElapsedTimer clock;
        clock.start();
        const MarkupChecker::Result r = checker.run(page);
        EXPECT_EQ(r.outcome, MarkupChecker::Result::Failed);
        EXPECT_TRUE(r.messages.empty());
        EXPECT_LT(clock.elapsed(), 6000);
    }
    // The same program, well behaved, is believed: the failures above are its ways, not its
    // start. It is given the whole page (the page's bytes, counted by the checker).
    const MarkupChecker::Result r = MarkupChecker(bin("fakechecker"), {"echo"}).run(page);
    ASSERT_EQ(r.outcome, MarkupChecker::Result::Checked);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0].text, QString::number(page.checkerBytes().size()));
}

TEST(MarkupChecker, AMissingCheckerFailsTheCheck) {
    const MarkupChecker::Result r =
        MarkupChecker(bin("no-such-checker")).run(CheckText::fromPage(QStringLiteral("<p>")));
    EXPECT_EQ(r.outcome, MarkupChecker::Result::Failed);
}

TEST(MarkupChecker, ACheckIsCancelledFromAnotherThread) {
    MarkupChecker checker(bin("fakechecker"), {"hang"});
    std::atomic<bool> cancel{false};
    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        cancel = true;
    });
    QElapsedTimer clock;
    clock.start();
    const MarkupChecker::Result r =
        checker.run(CheckText::fromPage(QStringLiteral("<p>")), &cancel);
    later.join();
    EXPECT_EQ(r.outcome, MarkupChecker::Result::Cancelled);
    EXPECT_LT(clock.elapsed(), 3000);
}

} // namespace
