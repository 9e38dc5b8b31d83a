// One page window driven through long random sequences of what users and the program do to a
// page, with the page drawn after every step. Built with AddressSanitizer and
// UndefinedBehaviorSanitizer (KEDO_SANITIZE, which scripts/test.sh builds in build-sanitize/),
// a fault of memory or undefined behaviour ends the run at once; the seed and the step it was
// reached at are printed beside the report, so that the run can be replayed:
//   KEDO_FUZZ_SEED=<seed> KEDO_FUZZ_STEPS=<steps> build-sanitize/bin/test_fuzz
// KEDO_FUZZ_TRACE=1 prints every step; KEDO_FUZZ_SECONDS limits the time each seed may take.
// By default a fixed set of seeds runs a fixed number of steps each, so that CI is deterministic.
#include "FindDialogs.h"
#include "LineGutter.h"
#include "LineUnderlining.h"
#include "MDIEdit.h"
#include "MDIMain.h"
#include "Memo.h"
#include "PageEdit.h"
#include "Prompts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QToolButton>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>

// The first fault ends the run, also one UndefinedBehaviorSanitizer finds (by an abort, which
// names the seed as a crash does). Qt and fontconfig keep memory to the end of the program on
// purpose, which LeakSanitizer would report as leaks of every run: leaks are not looked for.
// The options in the environment still have the last word.
extern "C" const char* __asan_default_options() {
    return "halt_on_error=1:detect_leaks=0:abort_on_error=0:print_summary=1";
}
extern "C" const char* __ubsan_default_options() {
    return "halt_on_error=1:abort_on_error=1:print_stacktrace=1";
}
#endif

namespace {

// What a fault reports besides its own message: the seed, the step and how to replay them.
// Written into a buffer at every step, so that a dying program only has to write it out.
char g_where[512] = "fuzz: no step run yet\n";

void writeWhere() {
    const ssize_t written = ::write(STDERR_FILENO, g_where, std::strlen(g_where));
    (void)written;
}

// A program that dies of a signal names its seed first: an abort (UndefinedBehaviorSanitizer's
// end, a failed assertion of Qt's), and without the sanitizers a crash.
void onFatalSignal(int signal) {
    writeWhere();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// The offscreen platform says of each window shown or raised what it cannot do for it.
QtMessageHandler g_nextHandler = nullptr;

void quietPlatform(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type == QtWarningMsg && text.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (g_nextHandler)
        g_nextHandler(type, context, text);
}

void reportFaultsWithTheSeed() {
    static const bool installed = [] {
#if defined(__SANITIZE_ADDRESS__)
        // AddressSanitizer ends the program itself, after its report.
        __sanitizer_set_death_callback(writeWhere);
        for (int s : {SIGABRT})
#else
        for (int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
#endif
            std::signal(s, onFatalSignal);
        g_nextHandler = qInstallMessageHandler(quietPlatform);
        return true;
    }();
    (void)installed;
}

long envNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    if (!v || !*v)
        return fallback;
    return std::strtol(v, nullptr, 10);
}

// The seeds CI runs, each for kDefaultSteps steps unless kDefaultSeconds run out first. When the
// drawing kept a text block across an edit that removed it, each of them met the fault within a
// few hundred steps.
const std::vector<unsigned> kDefaultSeeds = {1, 2, 3, 4, 5, 6};
constexpr long kDefaultSteps = 15000;
constexpr long kDefaultSeconds = 100;

std::vector<unsigned> seeds() {
    const long only = envNumber("KEDO_FUZZ_SEED", -1);
    if (only >= 0)
        return {unsigned(only)};
    return kDefaultSeeds;
}

// Answers every question as a hurried user would, and records the messages shown.
class FuzzPrompts : public Prompts {
public:
    FuzzPrompts() { Prompts::install(this); }
    ~FuzzPrompts() override { Prompts::install(nullptr); }

    int messages = 0;
    QFont nextFont; // what the font dialog chooses

    void message(const QString&) override { ++messages; }
    Answer confirm(const QString&, bool) override { return Answer::No; }
    int ask(const QString&, const QStringList&, int cancelIndex) override { return cancelIndex; }
    void error(const QString&, const QString&) override { ++messages; }
    std::optional<QString> openFile(const FileDialogSpec&) override { return std::nullopt; }
    std::optional<QString> saveFile(const FileDialogSpec&) override { return std::nullopt; }
    std::optional<QColor> chooseColor(const QColor&) override { return std::nullopt; }
    std::optional<QFont> chooseFont(const QFont&) override { return nextFont; }
    int runModal(QDialog&) override { return QDialog::Rejected; }
};

// Pieces of pages: mark-up of every kind the colours tell apart, unfinished mark-up, text
// written from right to left, combining marks, characters outside the first plane, tabs.
const char* const kPieces[] = {
    "<p>",
    "</p>",
    "<a href=\"x.html\">",
    "</a>",
    "<B>",
    "</B>",
    "<img src='a.png' alt=x>",
    "<!-- ",
    " -->",
    "<!--",
    "-->",
    "&amp;",
    "&nbsp",
    "&#169;",
    "&#x41;",
    "&",
    "<",
    ">",
    "\"",
    "'",
    "=",
    "<script>",
    "</script>",
    "<style>p{}</style>",
    "<!DOCTYPE html>",
    "<?xml?>",
    "</",
    "<br/>",
    "<TABLE BORDER=1>",
    "word",
    "Text",
    " ",
    "  ",
    "\t",
    "a",
    "xyz",
    "caf\xc3\xa9",
    "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d",
    "e\xcc\x81",
    "\xf0\x9f\x98\x80",
    "\xe4\xb8\xad\xe6\x96\x87",
    "\xd8\xb9\xd8\xb1\xd8\xa8\xd9\x8a",
    "<textarea>",
    "</textarea>",
};

class Fuzzer {
public:
    Fuzzer(unsigned seed, long steps, long seconds)
        : m_seed(seed), m_steps(steps), m_seconds(seconds), m_random(seed),
          m_trace(envNumber("KEDO_FUZZ_TRACE", 0) != 0) {
        m_doc = new TMDIEdit;
        m_doc->setWindowTitle(QStringLiteral("page.htm"));
        m_frame.addDocument(m_doc);
        m_frame.resize(900, 700);
        m_frame.show();
        m_edit = m_doc->findChild<QPlainTextEdit*>(QStringLiteral("EditMemo"));
        if (!m_edit)
            throw std::runtime_error("the page has no text control");
        m_sub = qobject_cast<QMdiSubWindow*>(m_doc->parentWidget());
        if (!m_sub)
            throw std::runtime_error("the page has no window of its own");
        // The page as it starts: coloured, with line numbers, whatever a run before left.
        if (!item("mEditColourMarkup")->isChecked())
            item("mEditColourMarkup")->trigger();
        if (!item("mEditLineNumbers")->isChecked())
            item("mEditLineNumbers")->trigger();
        memo().setText(randomPage());
        draw();
    }

    ~Fuzzer() {
        // The frame asks nothing of a changed page when it goes.
        m_doc->setClosingWithoutQuery();
    }

    void run() {
        QElapsedTimer clock;
        clock.start();
        long step = 0;
        for (; step < m_steps; ++step) {
            if (clock.elapsed() > m_seconds * 1000) {
                std::printf("fuzz: seed %u stopped by its time budget of %ld s\n", m_seed,
                            m_seconds);
                break;
            }
            m_step = step;
            oneStep();
            if (::testing::Test::HasFatalFailure())
                return;
        }
        std::printf("fuzz: seed %u ran %ld steps in %.1f s (%d messages shown)\n", m_seed, step,
                    clock.elapsed() / 1000.0, m_prompts.messages);
    }

private:
    Memo& memo() const { return m_doc->page(); }

    QAction* item(const char* name) const {
        for (QMenu* m : m_doc->menus())
            if (auto* a = m->findChild<QAction*>(QString::fromLatin1(name)))
                return a;
        ADD_FAILURE() << "the document has no menu item " << name;
        throw std::runtime_error(name);
    }

    int below(int n) { return n <= 0 ? 0 : int(m_random() % unsigned(n)); }
    bool chance(int percent) { return below(100) < percent; }
    template <class T, size_t N> const T& pick(const T (&items)[N]) { return items[below(N)]; }

    // A stretch of page text: pieces and, now and then, line breaks of each kind.
    QString randomText(int pieces) {
        QString text;
        for (int i = 0; i < pieces; ++i) {
            if (chance(8)) {
                static const char* const breaks[] = {"\r\n", "\r\n", "\n", "\r"};
                text += QString::fromLatin1(pick(breaks));
            } else {
                text += QString::fromUtf8(pick(kPieces));
            }
        }
        return text;
    }

    // A whole page: empty, a line or two, a screen or two, or hundreds of lines; now and then
    // a line longer than the drawing draws whole.
    QString randomPage() {
        const int size = below(10);
        const int lines = size < 3 ? below(3) : size < 6 ? 2 + below(60) : 60 + below(340);
        static const char* const breaks[] = {"\r\n", "\n", "\r"};
        const QString lineBreak = QString::fromLatin1(pick(breaks));
        QString page;
        for (int i = 0; i < lines; ++i) {
            page += randomText(chance(3) ? 400 + below(400) : below(12));
            page += lineBreak;
        }
        if (chance(50))
            page += randomText(below(10));
        return page;
    }

    int randomPos() { return below(memo().length() + 1); }

    void placeCaret() {
        if (chance(70))
            memo().setCaret(randomPos());
        else
            memo().setSelection(randomPos(), below(40));
    }

    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(m_edit, k, mods);
    }

    // Text taken from the page near a place, so that a search finds something most times.
    QString pageSample() {
        const QString text = memo().text();
        if (text.isEmpty() || chance(20))
            return QString::fromUtf8(pick(kPieces));
        const int at = below(int(text.size()));
        QString s = text.mid(at, 1 + below(6));
        // A line field holds one line.
        const int br = int(s.indexOf(QRegularExpression(QStringLiteral("[\r\n]"))));
        if (br >= 0)
            s.truncate(br);
        return s.isEmpty() ? QStringLiteral("<") : s;
    }

    void fill(TFindDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("txtFind"))->setText(pageSample());
        if (auto* r = d->findChild<QLineEdit*>(QStringLiteral("txtReplace")))
            r->setText(
                chance(30)
                    ? QString()
                    : randomText(below(4)).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')));
        d->findChild<QCheckBox*>(QStringLiteral("cbMatchCase"))->setChecked(chance(30));
        d->findChild<QCheckBox*>(QStringLiteral("cbWholeWord"))->setChecked(chance(20));
        if (auto* up = d->findChild<QRadioButton*>(QStringLiteral("rbUp")))
            (chance(70) ? d->findChild<QRadioButton*>(QStringLiteral("rbDown")) : up)
                ->setChecked(true);
    }

    void press(TFindDialog* d, const char* name) {
        auto* b = d->findChild<QPushButton*>(QString::fromLatin1(name));
        if (b && b->isEnabled())
            b->click();
    }

    TFindDialog* findDialog() const {
        return m_doc->findChild<TFindDialog*>(QStringLiteral("FindDialog"));
    }
    TFindDialog* replaceDialog() const {
        return m_doc->findChild<TFindDialog*>(QStringLiteral("ReplaceDialog"));
    }

    // An edit the program makes is undone and redone as a whole: undo takes something back
    // (Qt joins an insertion to the typing just before it), and redo brings the page back as
    // the edit left it.
    template <class Edit> void undoable(const char* what, Edit edit) {
        const bool check = chance(30);
        const QString before = check ? memo().text() : QString();
        edit();
        if (!check)
            return;
        const QString after = memo().text();
        if (after == before)
            return;
        item("mEditUndo")->trigger();
        EXPECT_TRUE(memo().text() != after) << what << " is not undone; " << g_where;
        item("mEditRedo")->trigger();
        EXPECT_TRUE(memo().text() == after) << what << " is redone as \"" << shown(memo().text())
                                            << "\", not as \"" << shown(after) << "\"; " << g_where;
    }

    // A page's text in a message: its start, as UTF-8.
    static std::string shown(const QString& text) {
        return text.left(200).toStdString() + (text.size() > 200 ? "..." : "");
    }

    void describe(const char* action) {
        std::snprintf(g_where, sizeof g_where,
                      "fuzz: seed %u, step %ld (%s); replay: KEDO_FUZZ_SEED=%u "
                      "KEDO_FUZZ_STEPS=%ld test_fuzz\n",
                      m_seed, m_step, action, m_seed, m_step + 1);
        if (m_trace)
            writeWhere();
    }

    void oneStep() {
        struct Action {
            int weight;
            const char* name;
            void (Fuzzer::*run)();
        };
        static const Action actions[] = {
            {14, "type", &Fuzzer::type},
            {8, "Return, Backspace, Delete", &Fuzzer::editKeys},
            {6, "move the caret", &Fuzzer::moveKeys},
            {4, "paste", &Fuzzer::paste},
            {3, "cut", &Fuzzer::cut},
            {5, "undo, redo", &Fuzzer::undoRedo},
            {3, "select all and replace", &Fuzzer::selectAllAndReplace},
            {5, "Replace All", &Fuzzer::replaceAll},
            {7, "set the text", &Fuzzer::setText},
            {5, "Find, Find Again, Replace", &Fuzzer::find},
            {5, "insert a tag", &Fuzzer::insertTag},
            {3, "colours", &Fuzzer::toggleColours},
            {2, "line numbers", &Fuzzer::toggleLineNumbers},
            {2, "word wrap", &Fuzzer::toggleWordWrap},
            {2, "font, zoom", &Fuzzer::font},
            {3, "resize", &Fuzzer::resize},
            {6, "scroll", &Fuzzer::scroll},
            {4, "mouse", &Fuzzer::mouse},
            {3, "help while typing HTML on or off", &Fuzzer::toggleTyping},
            {5, "completion keys, Matching Tag, Select Element", &Fuzzer::tagKeys},
            {2, "characters to references and back", &Fuzzer::references},
            {3, "underlines", &Fuzzer::underlines},
        };
        static const int total = [] {
            int sum = 0;
            for (const Action& a : actions)
                sum += a.weight;
            return sum;
        }();
        int roll = below(total);
        const Action* chosen = &actions[0];
        for (const Action& a : actions) {
            if (roll < a.weight) {
                chosen = &a;
                break;
            }
            roll -= a.weight;
        }
        describe(chosen->name);
        (this->*chosen->run)();
        draw();
        checkPage();
    }

    void type() {
        placeCaret();
        const int n = 1 + below(chance(20) ? 40 : 6);
        for (int i = 0; i < n; ++i) {
            const QString piece = QString::fromUtf8(pick(kPieces));
            for (qsizetype c = 0; c < piece.size(); ++c) {
                if (piece[c] == QLatin1Char('\t')) {
                    key(Qt::Key_Tab);
                    continue;
                }
                // A character outside the first plane comes as one key of two halves.
                const qsizetype n = piece[c].isHighSurrogate() ? 2 : 1;
                const QString text = piece.mid(c, n);
                c += n - 1;
                const char latin = text[0].toLatin1();
                const Qt::Key code = latin >= 'a' && latin <= 'z' ? Qt::Key(Qt::Key_A + latin - 'a')
                                     : text[0].unicode() < 0x7f   ? Qt::Key(text[0].unicode())
                                                                  : Qt::Key_unknown;
                QTest::sendKeyEvent(QTest::Click, m_edit, code, text, Qt::NoModifier);
            }
        }
    }

    void editKeys() {
        placeCaret();
        static const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Backspace, Qt::Key_Delete,
                                       Qt::Key_Enter};
        const int n = 1 + below(8);
        for (int i = 0; i < n; ++i) {
            const Qt::KeyboardModifiers mods = chance(10) ? Qt::ControlModifier : Qt::NoModifier;
            key(pick(keys), mods);
        }
    }

    void moveKeys() {
        static const Qt::Key keys[] = {Qt::Key_Left,   Qt::Key_Right,   Qt::Key_Up,
                                       Qt::Key_Down,   Qt::Key_Home,    Qt::Key_End,
                                       Qt::Key_PageUp, Qt::Key_PageDown};
        const int n = 1 + below(10);
        for (int i = 0; i < n; ++i) {
            Qt::KeyboardModifiers mods;
            if (chance(30))
                mods |= Qt::ShiftModifier;
            if (chance(15))
                mods |= Qt::ControlModifier;
            key(pick(keys), mods);
        }
    }

    void paste() {
        placeCaret();
        QApplication::clipboard()->setText(chance(10) ? randomPage() : randomText(below(30)));
        item("mEditPaste")->trigger();
    }

    void cut() {
        memo().setSelection(randomPos(), below(chance(20) ? 2000 : 60));
        item(chance(70) ? "mEditCut" : chance(50) ? "mEditCopy" : "mEditDelete")->trigger();
    }

    void undoRedo() {
        const int n = 1 + below(chance(20) ? 30 : 4);
        const char* which = chance(60) ? "mEditUndo" : "mEditRedo";
        for (int i = 0; i < n; ++i)
            item(which)->trigger();
    }

    void selectAllAndReplace() {
        item("mEditSelectAll")->trigger();
        if (chance(50))
            QTest::keyClick(m_edit, Qt::Key_X);
        else
            memo().replaceSelection(chance(30) ? QString() : randomText(below(20)));
    }

    void replaceAll() {
        item("mSearchReplace")->trigger();
        fill(replaceDialog());
        if (chance(30))
            placeCaret(); // a selection limits it to the selection
        undoable("Replace All", [this] { press(replaceDialog(), "bReplaceAll"); });
        if (chance(50))
            replaceDialog()->hide();
    }

    void setText() {
        memo().setText(randomPage());
        if (chance(50))
            memo().setModified(false);
        if (chance(50))
            placeCaret();
    }

    void find() {
        const int what = below(4);
        if (what == 0) {
            item("mSearchFind")->trigger();
            fill(findDialog());
            press(findDialog(), "bFindNext");
        } else if (what == 1) {
            if (item("mSearchAgain")->isEnabled())
                item("mSearchAgain")->trigger();
        } else {
            item("mSearchReplace")->trigger();
            if (chance(50))
                fill(replaceDialog());
            press(replaceDialog(), what == 2 ? "bReplace" : "bFindNext");
        }
        if (chance(30)) {
            findDialog()->hide();
            replaceDialog()->hide();
        }
    }

    void insertTag() {
        placeCaret();
        static const char* const tags[] = {
            "B", "I", "H1", "A HREF=\"x.html\"", "BR", "P", "IMG SRC=\"a.png\""};
        switch (below(6)) {
        case 0:
            undoable("a tag",
                     [this] { m_frame.InsertTag(QString::fromLatin1(pick(tags)), chance(50)); });
            break;
        case 1:
            undoable("Bold or Italics", [this] {
                m_frame
                    .findChild<QToolButton*>(chance(50) ? QStringLiteral("sbBold")
                                                        : QStringLiteral("sbItalic"))
                    ->click();
            });
            break;
        case 2:
            undoable("Comments", [this] { item("mComments")->trigger(); });
            break;
        case 3:
            undoable("a list", [this] {
                QStringList lines;
                for (int i = below(5); i > 0; --i)
                    lines << QStringLiteral("<LI>") + randomText(below(3))
                                                          .remove(QLatin1Char('\r'))
                                                          .remove(QLatin1Char('\n'));
                m_doc->InsertLinesAfterCaret(lines);
            });
            break;
        case 4:
            undoable("a heading", [this] {
                m_doc->ReplaceSelection(QStringLiteral("<H2>") + m_doc->SelectedText() +
                                        QStringLiteral("</H2>"));
            });
            break;
        default:
            undoable("an image", [this] {
                m_doc->insertBeforeSelection(QStringLiteral("<IMG SRC=\"b.png\">"));
            });
            break;
        }
    }

    void toggleColours() { item("mEditColourMarkup")->trigger(); }
    void toggleLineNumbers() { item("mEditLineNumbers")->trigger(); }
    void toggleWordWrap() { item("mEditWordWrap")->trigger(); }
    void toggleTyping() {
        static const char* const items[] = {"mEditComplete", "mEditCloseTags", "mEditMarkPairs",
                                            "mEditRenamePairs"};
        item(pick(items))->trigger();
    }
    void tagKeys() {
        switch (below(8)) {
        case 0:
            key(Qt::Key_Space, Qt::ControlModifier);
            break;
        case 1:
            key(chance(50) ? Qt::Key_Up : Qt::Key_Down);
            break;
        case 2:
            key(Qt::Key_Return);
            break;
        case 3:
            key(Qt::Key_Tab);
            break;
        case 4:
            key(Qt::Key_Escape);
            break;
        case 5:
            item("mSearchMatchingTag")->trigger();
            break;
        case 6:
            item("mSearchSelectElement")->trigger();
            break;
        default:
            // A name typed into, as renaming a pair does.
            key(chance(50) ? Qt::Key_Backspace : Qt::Key_Delete);
            break;
        }
    }
    void references() {
        item(chance(50) ? "mCharactersToReferences" : "mReferencesToCharacters")->trigger();
    }

    // Underlines as a check leaves them, anywhere on the page's lines and past their ends, in
    // colours that are and are not given; they are kept and drawn through the edits after.
    void underlines() {
        auto* page = qobject_cast<PageEdit*>(m_edit);
        if (!page)
            throw std::runtime_error("the page's control is not the page's own");
        if (chance(15)) {
            page->underlining().clear();
            return;
        }
        std::vector<LineUnderline> marks;
        const int lines = m_edit->document()->blockCount();
        const int n = below(chance(20) ? 400 : 12);
        for (int i = 0; i < n; ++i) {
            const int line = below(lines);
            const int length = m_edit->document()->findBlockByNumber(line).length();
            marks.push_back(
                {line, below(length + 3), below(chance(10) ? 500 : 12), below(6) - 1, i});
        }
        page->underlining().set(std::move(marks), {Qt::red, Qt::blue, Qt::darkGreen});
    }

    void font() {
        if (chance(50)) {
            static const char* const families[] = {"Arial", "Liberation Mono", "Liberation Serif",
                                                   "Sans Serif"};
            QFont f(QString::fromLatin1(pick(families)));
            if (chance(50))
                f.setPixelSize(1 + below(40));
            else
                f.setPointSize(4 + below(30));
            f.setBold(chance(20));
            f.setItalic(chance(20));
            m_prompts.nextFont = f;
            item("mEditFont")->trigger();
        } else if (chance(50)) {
            m_edit->zoomIn(1 + below(4));
        } else {
            m_edit->zoomOut(1 + below(4));
        }
    }

    // The window is made as small as a user can drag it, not smaller: its own least size, or
    // the frame's.
    void resize() {
        if (chance(20)) {
            const QSize least = m_frame.minimumSizeHint();
            m_frame.resize(least.width() + below(chance(30) ? 40 : 900),
                           least.height() + below(chance(30) ? 40 : 700));
        } else if (chance(15)) {
            m_sub->showMaximized();
        } else {
            m_sub->showNormal();
            const QSize least = m_sub->minimumSizeHint();
            m_sub->resize(least.width() + below(chance(30) ? 40 : 900),
                          least.height() + below(chance(30) ? 40 : 600));
        }
    }

    void scroll() {
        QScrollBar* bar = chance(75) ? m_edit->verticalScrollBar() : m_edit->horizontalScrollBar();
        switch (below(3)) {
        case 0:
            bar->setValue(bar->minimum() + below(bar->maximum() - bar->minimum() + 1));
            break;
        case 1:
            bar->triggerAction(chance(50) ? QAbstractSlider::SliderPageStepAdd
                                          : QAbstractSlider::SliderPageStepSub);
            break;
        default:
            m_doc->page().scrollToCaret();
            break;
        }
    }

    void mouse() {
        QWidget* viewport = m_edit->viewport();
        const QPoint at(below(viewport->width() + 1), below(viewport->height() + 1));
        switch (below(4)) {
        case 0:
            QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
            break;
        case 1:
            QTest::mouseDClick(viewport, Qt::LeftButton, {}, at);
            break;
        case 2: {
            const QPoint to(below(viewport->width() + 1), below(viewport->height() + 1));
            QTest::mousePress(viewport, Qt::LeftButton, {}, at);
            QTest::mouseMove(viewport, to);
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
            break;
        }
        default:
            if (auto* gutter = m_edit->findChild<LineGutter*>())
                QTest::mouseClick(gutter, Qt::LeftButton, {},
                                  QPoint(1, below(gutter->height() + 1)));
            break;
        }
    }

    // Draws what is in view as the screen would, and now and then the whole frame.
    void draw() {
        QCoreApplication::processEvents();
        m_edit->viewport()->repaint();
        m_numbers.clear();
        if (auto* gutter = m_edit->findChild<LineGutter*>()) {
            gutter->recordDrawingForTesting(&m_numbers);
            gutter->repaint();
            gutter->recordDrawingForTesting(nullptr);
        }
        if (chance(5))
            (void)m_frame.grab();
    }

    // What must hold after every step: the selection lies in the page, and the numbers beside
    // the page, drawn whole just now, are lines of the page, one after the other.
    void checkPage() {
        const int length = memo().length();
        const int start = memo().selStart();
        const int end = start + memo().selLength();
        ASSERT_TRUE(0 <= start && start <= end && end <= length)
            << "selection " << start << ".." << end << " in a page of " << length << "; "
            << g_where;
        const int lines = memo().lineCount();
        int last = 0;
        for (const LineGutter::Drawn& d : m_numbers) {
            ASSERT_TRUE(last == 0 ? d.number >= 1 && d.number <= lines : d.number == last + 1)
                << "line number " << d.number << " after " << last << " of " << lines << "; "
                << g_where;
            last = d.number;
        }
    }

    const unsigned m_seed;
    const long m_steps;
    const long m_seconds;
    std::mt19937 m_random;
    const bool m_trace;
    long m_step = 0;
    FuzzPrompts m_prompts;
    TMDIMain m_frame;
    TMDIEdit* m_doc = nullptr;
    QPlainTextEdit* m_edit = nullptr;
    QMdiSubWindow* m_sub = nullptr;
    std::vector<LineGutter::Drawn> m_numbers; // the gutter's last drawing in draw()
};

class PageFuzz : public ::testing::TestWithParam<unsigned> {};

TEST_P(PageFuzz, PageSurvivesRandomUse) {
    reportFaultsWithTheSeed();
    const long steps = envNumber("KEDO_FUZZ_STEPS", kDefaultSteps);
    // A replay runs the steps it is given, however long they take.
    const long seconds = envNumber("KEDO_FUZZ_SECONDS", std::getenv("KEDO_FUZZ_STEPS")
                                                            ? std::numeric_limits<int>::max()
                                                            : kDefaultSeconds);
    std::printf("fuzz: seed %u, %ld steps (replay: KEDO_FUZZ_SEED=%u KEDO_FUZZ_STEPS=%ld)\n",
                GetParam(), steps, GetParam(), steps);
    std::fflush(stdout);
    Fuzzer fuzzer(GetParam(), steps, seconds);
    fuzzer.run();
}

INSTANTIATE_TEST_SUITE_P(Seeds, PageFuzz, ::testing::ValuesIn(seeds()),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

} // namespace
