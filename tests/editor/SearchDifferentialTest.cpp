// The fast search and the one-pass Replace All against a plain transcription of the
// step-by-step definition, on many random small pages where matches are frequent.
#include "FindDialogs.h"
#include "PageFixture.h"
#include "Search.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <optional>

namespace {

// ---- The reference: the definition, step by step, on a plain string ----

bool refBreak(QChar c) {
    // Only ASCII letters and digits belong to words. The underscore, accented letters and the NUL
    // behind the page all separate, so "cat" is a whole word in "my_cat_x".
    const char16_t u = c.unicode();
    return !((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z'));
}

// Moves to a word start before each comparison and keeps count in step with p. Downward it leaves
// the word it stands in, then skips separators, so a word beginning right at p is passed over: in
// "the cat the" p goes from 0 to 3 to 4.
void refMoveToWordStart(const QString& buf, qsizetype& p, qsizetype& count, int step) {
    if (step > 0) {
        while (count > 0 && !refBreak(buf[p])) {
            ++p;
            --count;
        }
        while (count > 0 && refBreak(buf[p])) {
            ++p;
            --count;
        }
    } else {
        while (count > 0 && refBreak(buf[p])) {
            --p;
            --count;
        }
        while (count > 0 && !refBreak(buf[p])) {
            --p;
            --count;
        }
        // Going up, the loops overshoot to the separator before the word, and this steps back onto
        // its first letter: from 8 in "the cat the", p goes to 7 and returns to 8. If the page
        // itself begins with a separator, p and count both return from 0 to 1, the next step takes
        // them to 0 again, and count never falls below zero. This is the endless case.
        if (refBreak(buf[p])) {
            ++p;
            ++count;
        }
    }
}

// Differs from -1, so that the tests can tell an endless scan from no match, yet is negative, so
// that refLocate takes it as nothing found.
constexpr qsizetype kHangs = -2;

// The scan as defined; the buffer ends in a NUL. Gives kHangs where the definition would go
// on forever.
qsizetype refScan(const QString& page, qsizetype selStart, qsizetype selLength, QString text,
                  TFindOptions options) {
    // The NUL lets the scan look at the position just behind the page, where it acts as a
    // separator. bufLen does not count it.
    const QString buf = page + QChar(0);
    const qsizetype bufLen = page.size();
    const qsizetype len = text.size();
    if (bufLen <= 0)
        return -1;
    int step;
    qsizetype start, count;
    if (options & frDown) {
        step = 1;
        start = selStart + selLength;
        // The number of further positions at which the text still fits. With 11 characters, start
        // 0 and a text of 3 this is 8, so positions 0 to 8 can be tried; below zero the text
        // cannot fit at all.
        count = bufLen - start - len;
        if (count < 0)
            return -1;
    } else {
        step = -1;
        // Upward, a match has to end at or before the selection's start, so nothing inside the
        // selection is found: from 11 with a text of 3 the scan begins at 8.
        start = selStart - len;
        count = start;
    }
    if (start < 0 || start > bufLen)
        return -1;
    auto map = [&](QChar c) { return options & frMatchCase ? c : c.toUpper(); };
    if (!(options & frMatchCase))
        for (QChar& c : text)
            c = c.toUpper();
    qsizetype p = start;
    qsizetype rounds = 0;
    while (count >= 0) {
        // A scan that ends moves on by at least one position a round and so stays far below this
        // limit.
        if (++rounds > 3 * (bufLen + 3))
            return kHangs;
        if (options & frWholeWord)
            refMoveToWordStart(buf, p, count, step);
        bool match = true;
        for (qsizetype i = 0; i < len && match; ++i)
            match = map(buf[p + i]) == text[i];
        if (match) {
            if (!(options & frWholeWord))
                return p;
            if ((p == 0 || refBreak(buf[p - 1])) && (p + len == bufLen || refBreak(buf[p + len])))
                return p;
        }
        p += step;
        --count;
    }
    return -1;
}

struct RefPage {
    QString text;
    qsizetype s, n;
};

bool refLocate(RefPage& pg, const QString& find, TFindOptions options) {
    if (find.isEmpty() || pg.text.isEmpty())
        return false;
    const qsizetype p = refScan(pg.text, pg.s, pg.n, find, options);
    if (p < 0)
        return false;
    pg.s = p;
    pg.n = find.size();
    return true;
}

// The caret ends up behind the new text, so a downward search cannot find a match inside it.
// Replacing "a" by "aa" would otherwise never finish.
void refReplaceSelection(RefPage& pg, const QString& text) {
    pg.text.replace(pg.s, pg.n, text);
    pg.s += text.size();
    pg.n = 0;
}

bool refSameIgnoringCase(const QString& a, const QString& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i].toUpper() != b[i].toUpper())
            return false;
    return true;
}

// Replace All, one occurrence at a time. An empty find text is no occurrence of anything.
void refReplaceAll(RefPage& pg, const QString& find, const QString& repl, TFindOptions options) {
    // The selection is compared without regard to case even when frMatchCase is set; options only
    // govern the search that follows.
    if (!find.isEmpty() && refSameIgnoringCase(pg.text.mid(pg.s, pg.n), find))
        refReplaceSelection(pg, repl);
    while (refLocate(pg, find, options))
        refReplaceSelection(pg, repl);
}

// ---- Random cases ----

struct Gen {
    // Each test seeds this with a fixed number, so a failing case comes back on every run.
    QRandomGenerator rng;
    explicit Gen(quint32 seed) : rng(seed) {}
    int below(int n) { return int(rng.bounded(n)); }
    QString word(const QStringList& alphabet, int minLen, int maxLen) {
        QString s;
        const int n = minLen + below(maxLen - minLen + 1);
        for (int i = 0; i < n; ++i)
            s += alphabet[below(int(alphabet.size()))];
        return s;
    }
    TFindOptions options(bool direction) {
        TFindOptions o = 0;
        if (!direction || below(2))
            o |= frDown;
        if (below(2))
            o |= frMatchCase;
        if (below(2))
            o |= frWholeWord;
        return o;
    }
};

// Letters in both cases, a digit, separators of several kinds, accented letters (which
// separate words and fold), and a character above 255.
const QStringList kPageChars = {"a", "a", "a", "a",      "A",      "b",      " ",      " ",
                                "_", ".", "1", "\u00e9", "\u00c9", "\u0101", "\u0100", "\u017f"};
// "S" is here for U+017F in the page, which becomes "S" in upper case.
const QStringList kFindChars = {"a", "a", "A", " ", "b", "\u00e9", "\u0101", "S"};
const QStringList kReplaceChars = {"a", "b", "B", " ", "x", "\u00c9"};

struct Case {
    QString page, find, repl;
    qsizetype s, n;
    TFindOptions options;
};

Case randomCase(Gen& g, bool direction, int maxPage = 24) {
    Case c;
    c.page = g.word(kPageChars, 0, maxPage);
    c.find = g.word(kFindChars, 1, 2);
    c.repl = g.word(kReplaceChars, 0, 3);
    c.options = g.options(direction);
    c.s = g.below(int(c.page.size()) + 1);
    c.n = g.below(int(qMin<qsizetype>(2, c.page.size() - c.s)) + 1);
    // Often select an occurrence (in another letter case), so that Replace's first test counts.
    if (g.below(3) == 0) {
        const qsizetype at = c.page.indexOf(c.find, 0, Qt::CaseInsensitive);
        if (at >= 0) {
            c.s = at;
            c.n = c.find.size();
        }
    }
    return c;
}

std::string describe(const Case& c) {
    return QStringLiteral("page \"%1\" sel %2+%3 find \"%4\" repl \"%5\" options %6")
        .arg(c.page)
        .arg(c.s)
        .arg(c.n)
        .arg(c.find, c.repl)
        .arg(c.options)
        .toStdString();
}

TEST(SearchDifferential, ScanForTextMatchesTheDefinition) {
    Gen g(20240601);
    int found = 0, hangs = 0;
    for (int i = 0; i < 20000; ++i) {
        const Case c = randomCase(g, true);
        const qsizetype expected = refScan(c.page, c.s, c.n, c.find, c.options);
        const qsizetype got = ScanForText(c.page, c.s, c.n, c.find, c.options);
        // Where the definition never ends there is nothing further to find.
        ASSERT_EQ(got, expected == kHangs ? -1 : expected) << describe(c);
        found += got >= 0;
        hangs += expected == kHangs;
    }
    // The random cases must reach both outcomes and the endless case, or they prove little.
    EXPECT_GT(found, 1000);
    EXPECT_GT(hangs, 200);
}

// Pages long enough for the scan to take many positions at a time, matches far apart.
TEST(SearchDifferential, ScanForTextOnLongerPages) {
    Gen g(4242);
    int found = 0;
    for (int i = 0; i < 4000; ++i) {
        Case c = randomCase(g, true, 160);
        // A caret near the front leaves a downward search most of the page. On a page shorter than
        // that the caret lies past the end, a case both scans then have to agree on.
        c.s = g.below(8);
        c.n = 0;
        c.find = g.word(kFindChars, 1, 4);
        const qsizetype expected = refScan(c.page, c.s, c.n, c.find, c.options);
        const qsizetype got = ScanForText(c.page, c.s, c.n, c.find, c.options);
        ASSERT_EQ(got, expected == kHangs ? -1 : expected) << describe(c);
        found += got >= 0;
    }
    EXPECT_GT(found, 400);
}

TEST(SearchDifferential, OnePassReplaceAllMatchesStepByStep) {
    Gen g(7);
    int replaced = 0, selectionReplaced = 0;
    for (int i = 0; i < 20000; ++i) {
        const Case c = randomCase(g, false);
        RefPage ref{c.page, c.s, c.n};
        refReplaceAll(ref, c.find, c.repl, c.options);

        // The plan is one edit: everything from editStart to editEnd is overwritten, so newText
        // must also carry the unchanged text between the occurrences.
        const ReplaceAllPlan plan = PlanReplaceAll(c.page, c.s, c.n, c.find, c.repl, c.options);
        QString text = c.page;
        qsizetype s = c.s, n = c.n;
        if (plan.count > 0) {
            text.replace(plan.editStart, plan.editEnd - plan.editStart, plan.newText);
            s = plan.caret;
            n = 0;
        }
        ASSERT_EQ(text, ref.text) << describe(c);
        ASSERT_EQ(s, ref.s) << describe(c);
        ASSERT_EQ(n, ref.n) << describe(c);
        replaced += plan.count > 0;
        // Counts the cases where a selected occurrence was itself replaced, seen from an edit that
        // begins at the selection's start. The last check makes sure that enough of them occur.
        selectionReplaced += c.n > 0 && plan.count > 0 && plan.editStart == c.s;
    }
    EXPECT_GT(replaced, 2000);
    EXPECT_GT(selectionReplaced, 1000);
}

using ReplaceAllInWindow = PageTest;

// The same comparison through the window, on pages with line breaks (two characters each).
TEST_F(ReplaceAllInWindow, MatchesStepByStepOnThePage) {
    Gen g(99);
    QStringList chars = kPageChars;
    chars << "\r\n";
    item(*doc, "mSearchReplace")->trigger();
    auto* replaceAll = replaceDialog()->findChild<QPushButton*>("bReplaceAll");
    int replaced = 0;
    for (int i = 0; i < 2000; ++i) {
        Case c = randomCase(g, false);
        c.page = g.word(chars, 0, 14);
        c.s = g.below(int(c.page.size()) + 1);
        c.n = g.below(int(qMin<qsizetype>(2, c.page.size() - c.s)) + 1);
        // Never start or end the selection between CR and LF.
        if (c.s > 0 && c.page[c.s - 1] == '\r')
            --c.s, ++c.n;
        // On "a", CR, LF, "b" a caret at 2 has just become start 1 and length 1; this then adds
        // the LF, so the whole line break is selected.
        if (c.s + c.n > 0 && c.page[c.s + c.n - 1] == '\r')
            ++c.n;
        RefPage ref{c.page, c.s, c.n};
        refReplaceAll(ref, c.find, c.repl, c.options | frDown);

        setPage(c.page, int(c.s), int(c.n));
        child<QLineEdit>(*replaceDialog(), "txtFind")->setText(c.find);
        child<QLineEdit>(*replaceDialog(), "txtReplace")->setText(c.repl);
        replaceDialog()->findChild<QCheckBox*>("cbMatchCase")->setChecked(c.options & frMatchCase);
        replaceDialog()->findChild<QCheckBox*>("cbWholeWord")->setChecked(c.options & frWholeWord);
        replaceAll->click();
        ASSERT_EQ(page(), ref.text) << describe(c);
        ASSERT_EQ(selStart(), ref.s) << describe(c);
        ASSERT_EQ(selLength(), ref.n) << describe(c);
        replaced += ref.text != c.page;
        const bool changed = ref.text != c.page;
        // Undo is tried only when the text changed, since otherwise there need be no step to take
        // back. Getting the whole page back at once shows that the replacement was a single step.
        if (changed) {
            undo();
            ASSERT_EQ(page(), c.page) << "one undo step " << describe(c);
        }
    }
    EXPECT_TRUE(prompts.asked.empty()) << "Replace All reports nothing";
    EXPECT_GT(replaced, 100);
}

} // namespace
