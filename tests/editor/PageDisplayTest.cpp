// PageDisplay: coloured mark-up and line numbers, one choice for every page, kept in kedo.INI's
// section [Display] beside the preferences.
#include "PageDisplay.h"
#include "IniFile.h"
#include "PageCheck.h"
#include "PageEdit.h"
#include "PageFixture.h"
#include "TestFiles.h"
#include "TestIni.h"

#include <QDir>
#include <QTemporaryDir>
#include <memory>

// Writes settings text to a temporary kedo.INI, reads it with PageDisplay::fromSettings and
// compares each choice with the stored value or its default, then writes choices with toSettings
// and compares the file byte for byte. The DisplayFrame tests change the same choices through the
// menus of document windows and look for the effect on the other open pages, in the INI file and
// in a second frame built after the first is gone. Those tests share one INI path, which SetUp
// puts in force before it builds the frame.
TEST(DisplayChoice, ReadFromItsSectionOnUnlessTurnedOff) {
    struct Case {
        const char* file;
        bool colour;
        bool numbers;
    };
    // Of the values tried, only 0 turns a choice off: "off" and an empty value leave it on.
    // Section and key names match in either case, quotes and blanks around the 0 do not count, and
    // a key under [PREFERENCES] has no effect.
    const Case cases[] = {
        {"", true, true},
        {"[Display]\r\n", true, true},
        {"[Display]\r\nColourMarkup=0\r\n", false, true},
        {"[display]\r\nlinenumbers=0\r\ncolourmarkup=1\r\n", true, false},
        {"[Display]\r\nColourMarkup=\"0\"\r\nLineNumbers= 0 \r\n", false, false},
        {"[Display]\r\nColourMarkup=off\r\nLineNumbers=\r\n", true, true},
        {"[PREFERENCES]\r\nColourMarkup=0\r\n", true, true},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kedo.INI"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeAll(path, c.file);
        const PageDisplay d = PageDisplay::fromSettings(IniFile(path));
        EXPECT_EQ(d.colourMarkup, c.colour);
        EXPECT_EQ(d.lineNumbers, c.numbers);
    }
}

// A value that is neither 0 nor 1 leaves the default, whichever way it points: CloseTags=yes stays
// off and an empty Complete stays on. The last case shows that typing keys under [Display] are not
// read.
TEST(DisplayChoice, TheTypingChoicesFromASectionOfTheirOwn) {
    const struct {
        const char* file;
        bool complete, closeTags, markPairs, renamePairs;
    } cases[] = {
        // Closing tags as they are typed is off until turned on, the rest on until turned off.
        {"", true, false, true, true},
        {"[Typing]\r\nCloseTags=1\r\n", true, true, true, true},
        {"[typing]\r\ncomplete=0\r\nmarkpairs=0\r\nrenamepairs=0\r\n", false, false, false, false},
        {"[Typing]\r\nCloseTags=yes\r\nComplete=\r\n", true, false, true, true},
        {"[Display]\r\nCloseTags=1\r\nComplete=0\r\n", true, false, true, true},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kedo.INI"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        writeAll(path, c.file);
        const PageDisplay d = PageDisplay::fromSettings(IniFile(path));
        EXPECT_EQ(d.complete, c.complete);
        EXPECT_EQ(d.closeTags, c.closeTags);
        EXPECT_EQ(d.markPairs, c.markPairs);
        EXPECT_EQ(d.renamePairs, c.renamePairs);
        // No case gives ColourMarkup, so it has to keep its default even where a [Display] section
        // is present.
        EXPECT_TRUE(d.colourMarkup);
    }
}

TEST(DisplayChoice, WrittenBesideThePreferencesUntouched) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kedo.INI"));
    // The blanks around "Show it" are there to be lost: the byte comparisons below fail if writing
    // a choice trims or rewrites a line that belongs to the preferences.
    const QByteArray prefs = "[PREFERENCES]\r\n"
                             "TestEngine=/usr/bin/firefox\r\n"
                             "TestHint= Show it \r\n";
    writeAll(path, prefs);
    IniFile ini(path);
    PageDisplay d;
    d.colourMarkup = false;
    d.toSettings(ini);
    // The new section follows an empty line and uses CR LF like the rest of the file. Both display
    // keys are written although only one differs from its default, and no [Typing] section appears
    // while the typing choices are at theirs.
    EXPECT_EQ(readAll(path), prefs + "\r\n[Display]\r\nColourMarkup=0\r\nLineNumbers=1\r\n");
    EXPECT_EQ(PageDisplay::fromSettings(ini), d);
    // Starting again from the defaults puts colourMarkup back on, so the stored 0 must become 1 in
    // place, without a second line for the same key.
    d = PageDisplay();
    d.lineNumbers = false;
    d.toSettings(ini);
    EXPECT_EQ(readAll(path), prefs + "\r\n[Display]\r\nColourMarkup=1\r\nLineNumbers=0\r\n");
    EXPECT_EQ(PageDisplay::fromSettings(ini), d);
    // The choices for typing in a section of their own, each written once it changes.
    d.closeTags = true;
    // Complete and MarkPairs stay at their defaults and get no key, so only CloseTags and
    // RenamePairs are expected in the file.
    d.renamePairs = false;
    d.toSettings(ini);
    const QByteArray display = prefs + "\r\n[Display]\r\nColourMarkup=1\r\nLineNumbers=0\r\n";
    EXPECT_EQ(readAll(path), display + "\r\n[Typing]\r\nCloseTags=1\r\nRenamePairs=0\r\n");
    EXPECT_EQ(PageDisplay::fromSettings(ini), d);
    // Off is the default for closeTags, but its key now exists with 1. It must be written as 0, or
    // the next reading would turn it on again.
    d.closeTags = false;
    d.toSettings(ini);
    EXPECT_EQ(readAll(path), display + "\r\n[Typing]\r\nCloseTags=0\r\nRenamePairs=0\r\n");
    EXPECT_EQ(PageDisplay::fromSettings(ini), d);
}

namespace {

// Gives each test a frame with a kedo.INI of its own in a temporary folder. Only the path is set
// and no file is made, so the first frame starts from the defaults.
class DisplayFrame : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ini = dir.filePath(QStringLiteral("kedo.INI"));
        // Set before the frame is built, so that what the frame reads while being built comes from
        // this test's file.
        setIniFilePathForTesting(ini);
        frame = std::make_unique<TMDIMain>();
    }
    void TearDown() override {
        // The frame goes while the path still points into the temporary folder. Only then does the
        // path return to the process's own file, since the folder disappears with the fixture.
        frame.reset();
        setIniFilePathForTesting(processIniFile());
    }
    TMDIEdit* newPage() {
        // The answer is queued before the command is triggered, because the dialog is shown during
        // trigger(). It accepts the dialog as it stands, and each call queues exactly one answer.
        prompts.dialogs.push_back([](QDialog& d) {
            d.accept();
            return int(QDialog::Accepted);
        });
        child<QAction>(*frame, "mFileNew")->trigger();
        return frame->activeDocument();
    }
    static bool checked(TMDIEdit& doc, const char* name) { return item(doc, name)->isChecked(); }
    // Asks the editor itself, where checked() asks the menu, so a mark that changes without the
    // page following it is noticed.
    static bool numbersShown(TMDIEdit& doc) {
        return child<PageEdit>(doc, "EditMemo")->lineNumbers();
    }

    QTemporaryDir dir;
    QString ini;
    ScriptedPrompts prompts;
    // Declared last and therefore destroyed first, before the prompts and the folder.
    std::unique_ptr<TMDIMain> frame;
};

} // namespace

TEST_F(DisplayFrame, OneChoiceForEveryPageRememberedForTheNextStart) {
    TMDIEdit* first = newPage();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(item(*first, "mEditColourMarkup")->isCheckable());
    EXPECT_TRUE(checked(*first, "mEditColourMarkup"));
    EXPECT_TRUE(checked(*first, "mEditLineNumbers"));
    EXPECT_TRUE(numbersShown(*first));
    TMDIEdit* second = newPage();

    // Triggered on the second page and looked for on both; the colour choice below goes the other
    // way, from the first page to the second.
    item(*second, "mEditLineNumbers")->trigger();
    for (TMDIEdit* doc : {first, second}) {
        EXPECT_FALSE(checked(*doc, "mEditLineNumbers"));
        EXPECT_FALSE(numbersShown(*doc));
        EXPECT_TRUE(checked(*doc, "mEditColourMarkup"));
    }
    item(*first, "mEditColourMarkup")->trigger();
    EXPECT_FALSE(checked(*second, "mEditColourMarkup"));
    // A new IniFile reads the value from disk. The default passed is empty, so a key that was
    // never written cannot pass for 0.
    EXPECT_EQ(IniFile(ini).ReadString(PageDisplay::section(), QStringLiteral("LineNumbers"), {}),
              QStringLiteral("0"));
    EXPECT_FALSE(frame->display().colourMarkup);

    // A page opened later, and the next start, show the pages the same way.
    TMDIEdit* third = newPage();
    EXPECT_FALSE(checked(*third, "mEditColourMarkup"));
    EXPECT_FALSE(numbersShown(*third));
    // The old frame is destroyed before the next is built, as between two runs. Pages opened
    // before this point must not be used after it.
    frame.reset();
    frame = std::make_unique<TMDIMain>();
    EXPECT_EQ(frame->display(), PageDisplay::fromSettings(IniFile(ini)));
    TMDIEdit* after = newPage();
    EXPECT_FALSE(checked(*after, "mEditColourMarkup"));
    EXPECT_FALSE(checked(*after, "mEditLineNumbers"));

    item(*after, "mEditLineNumbers")->trigger();
    EXPECT_TRUE(numbersShown(*after));
    EXPECT_TRUE(PageDisplay::fromSettings(IniFile(ini)).lineNumbers);
}

// A kedo.INI that cannot be written keeps the choice for this run, without a question.
TEST_F(DisplayFrame, AnUnwritableFileKeepsTheChoiceWithoutAWord) {
    // A folder cannot be opened for writing as a file, whatever the user's rights, so this also
    // works for root. It needs the name to be free, which it is until a choice is written.
    ASSERT_TRUE(QDir().mkdir(ini)); // a folder where the file should be
    TMDIEdit* doc = newPage();
    // Counted after newPage, so that only what the menu item causes is compared.
    const size_t askedBefore = prompts.asked.size();
    item(*doc, "mEditLineNumbers")->trigger();
    EXPECT_FALSE(numbersShown(*doc));
    EXPECT_FALSE(checked(*doc, "mEditLineNumbers"));
    EXPECT_EQ(prompts.asked.size(), askedBefore);
}

TEST(DisplayChoice, TheChecksAreOnUntilTurnedOffAndWrittenOnlyWhenChanged) {
    struct Case {
        const char* file;
        bool asYouType, markup, links, spelling;
    };
    const Case cases[] = {
        {"", true, true, true, true},
        {"[Display]\r\nCheckAsYouType=0\r\n", false, true, true, true},
        {"[Display]\r\nCheckMarkup=0\r\nCheckLinks=0\r\nCheckSpelling=0\r\n", true, false, false,
         false},
        {"[display]\r\nchecklinks=0\r\ncheckspelling=yes\r\n", true, true, false, true},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kedo.INI"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        writeAll(path, c.file);
        const PageDisplay d = PageDisplay::fromSettings(IniFile(path));
        EXPECT_EQ(d.checkAsYouType, c.asYouType);
        EXPECT_EQ(d.checkMarkup, c.markup);
        EXPECT_EQ(d.checkLinks, c.links);
        EXPECT_EQ(d.checkSpelling, c.spelling);
    }
    // Only a choice that a missing key would not give is written.
    writeAll(path, "[Display]\r\nColourMarkup=1\r\nLineNumbers=1\r\n");
    IniFile ini(path);
    PageDisplay d;
    // With each choice at its default the file must stay as it is, with no Check key added.
    d.toSettings(ini);
    EXPECT_EQ(readAll(path), "[Display]\r\nColourMarkup=1\r\nLineNumbers=1\r\n");
    d.checkAsYouType = false;
    d.toSettings(ini);
    EXPECT_EQ(readAll(path),
              "[Display]\r\nColourMarkup=1\r\nLineNumbers=1\r\nCheckAsYouType=0\r\n");
    // On is the default, yet the key holds 0 by now, so 1 has to be written over it.
    d.checkAsYouType = true;
    d.toSettings(ini);
    EXPECT_EQ(readAll(path),
              "[Display]\r\nColourMarkup=1\r\nLineNumbers=1\r\nCheckAsYouType=1\r\n");
    EXPECT_EQ(PageDisplay::fromSettings(ini), d);
}

TEST_F(DisplayFrame, CheckAsYouTypeIsOneChoiceForEveryPage) {
    TMDIEdit* first = newPage();
    TMDIEdit* second = newPage();
    EXPECT_TRUE(item(*first, "mEditCheckAsYouType")->isCheckable());
    EXPECT_TRUE(checked(*first, "mEditCheckAsYouType"));
    // The mark in the menu and the choice held by the page's check are looked at separately, since
    // one could change without the other.
    EXPECT_TRUE(first->check().choice().asYouType);
    item(*second, "mEditCheckAsYouType")->trigger();
    for (TMDIEdit* doc : {first, second}) {
        EXPECT_FALSE(checked(*doc, "mEditCheckAsYouType"));
        EXPECT_FALSE(doc->check().choice().asYouType);
    }
    EXPECT_EQ(IniFile(ini).ReadString(PageDisplay::section(), QStringLiteral("CheckAsYouType"), {}),
              QStringLiteral("0"));
    frame.reset();
    frame = std::make_unique<TMDIMain>();
    EXPECT_FALSE(checked(*newPage(), "mEditCheckAsYouType"));
}
