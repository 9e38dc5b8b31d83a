// A page's file changed, removed or replaced by another program since the page read or saved
// it: Save asks before overwriting it and never writes through a link put in its place; an
// unchanged page offers to read its changed file again, once for each change.
#include "PageFixture.h"
#include "TestFiles.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <optional>

namespace {

const QByteArray kRead = "<p>read</p>\n";
const QByteArray kSaved = "typed <p>read</p>\n"; // the page once "typed " went in
const QByteArray kOthers = "<p>another program's</p>\n";
const QByteArray kVictim = "<p>a file the page never read</p>\n";
const QStringList kButtons = {QStringLiteral("&Cancel"), QStringLiteral("&Overwrite")};

struct ChangedOnDisk : ::testing::Test {
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    TMDIMain frame;

    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QString page() const { return path("page.htm"); }
    QString real() const { return path("real.htm"); } // where a page read through a link is
    QString victim() const { return path("victim.htm"); }

    // The file's time of change moved by seconds, as another program's write would move it.
    void touch(const QString& file, int seconds) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QDateTime t = QFileInfo(file).lastModified().addSecs(seconds);
        ASSERT_TRUE(f.setFileTime(t, QFileDevice::FileModificationTime));
    }
    // Another file of the same name, put in place by renaming, as many programs save.
    void replaceByRename(const QString& file, const QByteArray& bytes) {
        const QString fresh = file + QStringLiteral(".new");
        writeAll(fresh, bytes);
        QFile::remove(file);
        ASSERT_TRUE(QFile::rename(fresh, file));
    }
    // Questions asked with buttons of their own (ask()).
    std::vector<Asked> questions() const {
        std::vector<Asked> q;
        for (const Asked& a : prompts.asked)
            if (a.kind == Asked::Question)
                q.push_back(a);
        return q;
    }
};

struct SaveCase {
    const char* name;
    bool throughLink;                              // the page was opened through a link
    std::function<void(ChangedOnDisk&)> meanwhile; // what another program did
    std::optional<int> answer;                     // to the question; none: no question
    QByteArray pageAfter;                          // what the page's name leads to afterwards
    QByteArray realAfter;    // real.htm afterwards, for a page read through a link to it
    bool linkAfter;          // the page's name is a link afterwards
    const char* messagePart; // in a message after the save; none: no message
};

} // namespace

TEST_F(ChangedOnDisk, SaveAsksBeforeOverwritingAndNeverFollowsALinkPutInPlace) {
    const SaveCase cases[] = {
        {"unchanged", false, [](ChangedOnDisk&) {}, std::nullopt, kSaved, {}, false, nullptr},
        {"content changed, cancelled",
         false,
         [](ChangedOnDisk& t) { writeAll(t.page(), kOthers); },
         0,
         kOthers,
         {},
         false,
         nullptr},
        {"content changed, overwritten",
         false,
         [](ChangedOnDisk& t) { writeAll(t.page(), kOthers); },
         1,
         kSaved,
         {},
         false,
         nullptr},
        {"same size, changed later",
         false,
         [](ChangedOnDisk& t) {
             writeAll(t.page(), "<p>READ</p>\n");
             t.touch(t.page(), 5);
         },
         0,
         "<p>READ</p>\n",
         {},
         false,
         nullptr},
        {"another file put in its place",
         false,
         [](ChangedOnDisk& t) { t.replaceByRename(t.page(), kRead); },
         0,
         kRead,
         {},
         false,
         nullptr},
        {"removed: saved anew",
         false,
         [](ChangedOnDisk& t) { QFile::remove(t.page()); },
         std::nullopt,
         kSaved,
         {},
         false,
         "page.htm had been removed by another program"},
        {"a link to another file put in its place, cancelled",
         false,
         [](ChangedOnDisk& t) {
             QFile::remove(t.page());
             ASSERT_TRUE(QFile::link(t.victim(), t.page()));
         },
         0,
         kVictim,
         {},
         true,
         nullptr},
        {"a link to another file put in its place, overwritten",
         false,
         [](ChangedOnDisk& t) {
             QFile::remove(t.page());
             ASSERT_TRUE(QFile::link(t.victim(), t.page()));
         },
         1,
         kSaved,
         {},
         false,
         nullptr},
        {"a dangling link put in its place, overwritten",
         false,
         [](ChangedOnDisk& t) {
             QFile::remove(t.page());
             ASSERT_TRUE(QFile::link(t.path("nowhere.htm"), t.page()));
         },
         1,
         kSaved,
         {},
         false,
         nullptr},
        {"through a link, unchanged", true, [](ChangedOnDisk&) {}, std::nullopt, kSaved, kSaved,
         true, nullptr},
        {"through a link, its file changed", true,
         [](ChangedOnDisk& t) { writeAll(t.real(), kOthers); }, 0, kOthers, kOthers, true, nullptr},
        {"through a link that now leads elsewhere, overwritten", true,
         [](ChangedOnDisk& t) {
             QFile::remove(t.page());
             ASSERT_TRUE(QFile::link(t.victim(), t.page()));
         },
         1, kVictim, kSaved, true, nullptr},
        {"through a link made a file, cancelled", true,
         [](ChangedOnDisk& t) {
             QFile::remove(t.page());
             writeAll(t.page(), kOthers);
         },
         0, kOthers, kRead, false, nullptr},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* name : {"page.htm", "real.htm", "victim.htm", "nowhere.htm"})
            QFile::remove(path(name));
        writeAll(victim(), kVictim);
        if (c.throughLink) {
            writeAll(real(), kRead);
            ASSERT_TRUE(QFile::link(real(), page()));
        } else {
            writeAll(page(), kRead);
        }
        prompts.asked.clear();
        TMDIEdit doc(&frame);
        doc.LoadDocument(page());
        doc.page().replaceSelection(QStringLiteral("typed "));
        c.meanwhile(*this);
        if (HasFatalFailure())
            return;
        if (c.answer)
            prompts.choices.push_back(*c.answer);
        item(doc, "mFileSave")->trigger();

        const std::vector<Asked> q = questions();
        ASSERT_EQ(q.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_TRUE(
                q.front().text.startsWith(QStringLiteral("page.htm has been changed by another "
                                                         "program.")))
                << q.front().text.toStdString();
            EXPECT_EQ(q.front().buttons, kButtons);
        }
        EXPECT_EQ(readAll(page()), c.pageAfter);
        EXPECT_EQ(QFileInfo(page()).isSymLink(), c.linkAfter);
        EXPECT_EQ(readAll(victim()), kVictim) << "written through a link the page never read";
        if (c.throughLink) {
            EXPECT_EQ(readAll(real()), c.realAfter);
        }
        const bool written = !c.answer || *c.answer == 1;
        EXPECT_EQ(doc.page().modified(), !written);
        if (c.messagePart) {
            ASSERT_EQ(prompts.messages().size(), 1);
            EXPECT_TRUE(prompts.messages().first().contains(QString::fromLatin1(c.messagePart)))
                << prompts.messages().first().toStdString();
        } else {
            EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join('|').toStdString();
        }
        // What the save wrote is what the page knows from then on: the next save asks nothing,
        // unless the name still leads to a file the page did not write.
        if (written && c.pageAfter == kSaved) {
            prompts.asked.clear();
            doc.page().setCaret(0);
            doc.page().replaceSelection(QStringLiteral("again "));
            item(doc, "mFileSave")->trigger();
            EXPECT_TRUE(prompts.asked.empty());
            EXPECT_EQ(readAll(page()), "again " + kSaved);
        }
    }
}

TEST_F(ChangedOnDisk, TheQuestionAboutALinkSaysWhereItLeadsAndWhereThePageGoes) {
    writeAll(page(), kRead);
    writeAll(victim(), kVictim);
    TMDIEdit doc(&frame);
    doc.LoadDocument(page());
    doc.page().replaceSelection(QStringLiteral("typed "));
    QFile::remove(page());
    ASSERT_TRUE(QFile::link(victim(), page()));
    prompts.choices.push_back(0);
    item(doc, "mFileSave")->trigger();
    ASSERT_EQ(questions().size(), 1u);
    const QString q = questions().front().text;
    EXPECT_TRUE(q.contains(QFileInfo(victim()).canonicalFilePath())) << q.toStdString();
    EXPECT_TRUE(q.contains(QStringLiteral("Overwrite writes the page to ") + page()))
        << q.toStdString();
}

TEST_F(ChangedOnDisk, AnUnchangedPageOffersToReadItsChangedFileOnceForEachChange) {
    writeAll(page(), kRead);
    TMDIEdit doc(&frame);
    doc.LoadDocument(page());
    const auto offers = [&] {
        int n = 0;
        for (const Asked& a : prompts.asked)
            if (a.kind == Asked::Confirm)
                ++n;
        return n;
    };

    doc.offerReload(); // nothing changed
    EXPECT_EQ(offers(), 0);

    writeAll(page(), kOthers);
    prompts.answers.push_back(Answer::No);
    doc.offerReload();
    ASSERT_EQ(offers(), 1);
    EXPECT_EQ(prompts.asked.back().text,
              QStringLiteral("page.htm has been changed by another program. Read it again?"));
    EXPECT_FALSE(prompts.asked.back().withCancel);
    EXPECT_EQ(doc.page().text(), QStringLiteral("<p>read</p>\r\n")); // No keeps the page
    doc.offerReload(); // the same change: not asked again
    EXPECT_EQ(offers(), 1);

    writeAll(page(), "<p>changed again</p>\r\n");
    prompts.answers.push_back(Answer::Yes);
    doc.offerReload();
    EXPECT_EQ(offers(), 2);
    EXPECT_EQ(doc.page().text(), QStringLiteral("<p>changed again</p>\r\n"));
    EXPECT_FALSE(doc.page().modified());
    EXPECT_EQ(doc.lineBreakName(), QStringLiteral("CRLF"));
    doc.offerReload(); // read again: as the file is
    EXPECT_EQ(offers(), 2);

    // A changed page is left to its save's question; a file that is gone has nothing to read.
    writeAll(page(), kOthers);
    doc.page().replaceSelection(QStringLiteral("typed "));
    doc.offerReload();
    doc.page().setModified(false);
    QFile::remove(page());
    doc.offerReload();
    EXPECT_EQ(offers(), 2);
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(ChangedOnDisk, APageMadeActiveOffersToReadItsChangedFile) {
    writeAll(page(), kRead);
    writeAll(path("other.htm"), kRead);
    TMDIEdit* first = frame.openPath(page());
    TMDIEdit* second = frame.openPath(path("other.htm"));
    ASSERT_TRUE(first && second);
    QApplication::processEvents();
    ASSERT_TRUE(prompts.asked.empty());

    writeAll(page(), kOthers);
    prompts.answers.push_back(Answer::Yes);
    child<QMdiArea>(frame, "ClientArea")
        ->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prompts.asked.empty(); }, 2000));
    ASSERT_EQ(prompts.asked.size(), 1u);
    EXPECT_EQ(prompts.asked.front().kind, Asked::Confirm);
    EXPECT_EQ(first->page().text(), QStringLiteral("<p>another program's</p>\r\n"));
    EXPECT_EQ(readAll(path("other.htm")), kRead);
}
