#include "PageCheck.h"

#include "CheckColours.h"
#include "CheckText.h"
#include "Errors.h"
#include "LineUnderlining.h"
#include "LinkCheck.h"
#include "Memo.h"
#include "PageEdit.h"
#include "Spelling.h"
#include "TagWalk.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QLocale>
#include <QMenu>
#include <QPointer>
#include <QTextDocument>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <numeric>
#include <sys/resource.h>
#include <tuple>
#include <unistd.h>

namespace {

// The checks run on threads of their own, lowered once and for good, so that a check takes
// only the time the keys leave over. Lowered, not idle-only: an idle-only thread gets no time
// at all while other programs keep the processors busy, and the program's end, which waits
// for the check under way, then waited as long as they did. A lowered thread is never raised
// again (an ordinary user may not), hence threads that run nothing else.
QThreadPool& checkThreads() {
    static QPointer<QThreadPool> pool;
    if (!pool) // ends with the application, which waits for the check under way
        pool = new QThreadPool(QCoreApplication::instance());
    return *pool;
}

void lowerThisThread() {
    thread_local bool lowered = false;
    if (!lowered)
        ::setpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()), 10);
    lowered = true;
}

// How many lines before and after those in view are spelt with them, so that a small scroll
// finds its words spelt.
constexpr int kSpellMargin = 20;
constexpr int kSpellCacheLines = 20000;
constexpr int kSlowMs = 250;
// The messages kept of a check, the first by place: more are counted but neither listed nor
// underlined, so that a page with a fault on every line costs every key no more than this.
constexpr std::size_t kMostMessages = 10000;
// <html> stands in a page's first lines, or the page has none.
constexpr int kLanguageLines = 2000;

QString cacheKey(TextParts::State state, QStringView line) {
    return QString::number(state) + QChar(u'\x1f') + line.toString();
}

bool byPlace(const CheckMessage& a, const CheckMessage& b) {
    return a.line != b.line ? a.line < b.line : a.column < b.column;
}

// The language <html lang> gives, from the page's first lines.
QString pageLanguage(const CheckText& page) {
    QString language;
    bool seen = false;
    TagWalk::walk(
        page,
        [&](const Tag& tag) {
            if (seen || tag.end)
                return;
            if (tag.name == u"html") {
                if (const TagAttribute* lang = tag.attribute(QStringLiteral("lang")))
                    language = lang->value;
                seen = true;
            } else if (tag.name == u"body" || tag.name == u"p" || tag.name == u"div") {
                seen = true;
            }
        },
        kLanguageLines);
    return language;
}

} // namespace

struct PageCheck::Job {
    std::shared_ptr<const CheckText> page; // or, to be made on the thread, from text:
    QString text;
    // The page's line text begins with, when it holds only the lines a spelling needs.
    int firstLine = 0;
    bool slice = false;
    QString folder;
    Choice choice;
    bool full = true; // the mark-up and the links too, not the spelling alone
    int first = 0, last = -1;
    std::shared_ptr<const std::vector<TextParts::State>> states;
    QString dictionary; // empty: chosen by the page's language
    QHash<QString, std::vector<CheckMessage>> cache;
    int wordsGeneration = 0;
    MarkupChecker checker;
    std::shared_ptr<std::atomic<bool>> cancel;
};

struct PageCheck::Outcome {
    std::shared_ptr<const CheckText> page; // the whole page, unless a slice of it was read
    bool cancelled = false;
    bool full = true;
    bool markupFailed = false;
    std::vector<CheckMessage> messages;
    std::vector<int> counts = std::vector<int>(CheckMessage::KindCount, 0); // found, kept or not
    std::vector<CheckMessage> misspelt;
    int first = 0, last = -1;
    std::shared_ptr<const std::vector<TextParts::State>> states;
    QString dictionary;
    QHash<QString, std::vector<CheckMessage>> cache;
    int wordsGeneration = 0;
};

PageCheck::PageCheck(Memo& memo, PageEdit& edit, std::function<QString()> filePath, QObject* parent)
    : QObject(parent), m_memo(memo), m_edit(edit), m_filePath(std::move(filePath)) {
    m_idle.setSingleShot(true);
    m_idle.setInterval(1000);
    // A key does not start the timer again, which costs more than the key's own drawing on a
    // large page: it notes the time, and the timer, once due, waits out what is left of the
    // pause since the last key.
    connect(&m_idle, &QTimer::timeout, this, [this] {
        const qint64 left = m_idleDelay - m_sinceChange.elapsed();
        if (left > 0)
            m_idle.start(int(left));
        else
            begin(true);
    });
    m_slow.setSingleShot(true);
    m_slow.setInterval(kSlowMs);
    connect(&m_slow, &QTimer::timeout, this, [this] {
        m_slowShown = running();
        if (m_slowShown)
            emit changed();
    });
    connect(&memo, &Memo::changed, this, [this] { pageChanged(); });
    connect(&edit, &QPlainTextEdit::updateRequest, this,
            [this](const QRect&, int) { viewMoved(); });
    connect(&edit, &PageEdit::contextMenuAbout, this, &PageCheck::offerAt);
    // A new colour scheme: the underlines take its colours.
    edit.installEventFilter(this);
    m_sinceChange.start();
    if (m_choice.asYouType)
        m_idle.start(m_idleDelay);
}

PageCheck::~PageCheck() {
    cancelJob();
}

bool PageCheck::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_edit && event->type() == QEvent::PaletteChange)
        m_edit.underlining().setColours(CheckColours::colours(m_edit.palette()));
    return QObject::eventFilter(watched, event);
}

void PageCheck::setChoice(const Choice& choice) {
    if (choice == m_choice)
        return;
    const bool startNow = choice.asYouType && !m_choice.asYouType;
    m_choice = choice;
    if (!choice.asYouType)
        m_idle.stop();
    if (startNow) {
        m_sinceChange.start();
        m_idle.start(m_idleDelay);
    }
}

void PageCheck::setIdleDelay(int ms) {
    m_idleDelay = ms;
    m_idle.setInterval(ms);
}

void PageCheck::pageChanged() {
    ++m_generation;
    // What is being read is no longer the page.
    if (m_cancel)
        cancelJob();
    if (m_choice.asYouType) {
        m_sinceChange.start();
        if (!m_idle.isActive())
            m_idle.start(m_idleDelay);
    }
}

void PageCheck::cancelJob() {
    if (m_cancel)
        *m_cancel = true;
    m_cancel.reset();
    m_slow.stop();
    if (m_slowShown) {
        m_slowShown = false;
        emit changed();
    }
}

bool PageCheck::waitForAllChecks(int ms) {
    return checkThreads().waitForDone(ms);
}

void PageCheck::checkNow() {
    m_idle.stop();
    begin(true);
}

void PageCheck::begin(bool full) {
    if (!m_choice.markup && !m_choice.links && !m_choice.spelling)
        return;
    if (running()) {
        if (!full)
            return;
        cancelJob();
    }
    if (!full && m_page && m_pageGeneration == m_generation) {
        start(m_page, QString(), false);
        return;
    }
    if (!full && m_states && !m_dictionary.isEmpty() && m_pageGeneration == m_generation) {
        // A page too large to be kept: the lines to spell are read again, from the last whose
        // start state is known, not the whole page.
        const auto [first, last] = spellRange();
        const int from = std::clamp(int(m_states->size()) - 1, 0, first);
        const int to = std::min(last, m_memo.lineCount() - 1);
        QString text;
        for (int n = from; n <= to; ++n) {
            if (n > from)
                text += QLatin1String("\r\n");
            text += m_memo.line(n);
        }
        start(nullptr, std::move(text), false, from);
        return;
    }
    // The page read straight from the text control, at the speed of memory (a 20 MB page in
    // milliseconds), and checked on a thread of the pool from this copy.
    QString text;
    text.reserve(m_memo.length());
    m_memo.readPieces([&](QStringView piece) { text += piece; });
    // What was found of the page before it changed holds no more.
    if (m_pageGeneration != m_generation) {
        m_states.reset();
        m_dictionary.clear();
    }
    m_page.reset();
    m_pageGeneration = m_generation;
    start(nullptr, std::move(text), full);
}

std::pair<int, int> PageCheck::spellRange() const {
    // The lines in view, a screen above them and two below: a scroll of a screen or two finds
    // its words spelt.
    const auto [first, last] = m_edit.linesInView();
    const int screen = last - first + 1;
    return {std::max(0, first - std::max(kSpellMargin, screen)),
            last + std::max(kSpellMargin, 2 * screen)};
}

void PageCheck::start(std::shared_ptr<const CheckText> page, QString text, bool full,
                      int sliceFrom) {
    Job job;
    job.page = std::move(page);
    job.text = std::move(text);
    job.slice = sliceFrom >= 0;
    job.firstLine = std::max(0, sliceFrom);
    const QString path = m_filePath ? m_filePath() : QString();
    job.folder = path.isEmpty() ? QString() : QFileInfo(path).absolutePath();
    job.choice = m_choice;
    job.full = full;
    const auto [first, last] = m_edit.linesInView();
    m_viewLines = last - first + 1;
    std::tie(job.first, job.last) = spellRange();
    job.states = m_states;
    job.dictionary = full ? QString() : m_dictionary;
    if (Spelling::wordsGeneration() != m_wordsGeneration)
        m_spellCache.clear();
    job.cache = m_spellCache;
    job.wordsGeneration = Spelling::wordsGeneration();
    job.checker = m_checker;
    m_cancel = job.cancel = std::make_shared<std::atomic<bool>>(false);
    const std::weak_ptr<int> alive = m_alive;
    const int generation = m_generation;
    m_slow.start();
    checkThreads().start([this, job = std::move(job), alive, generation]() mutable {
        lowerThisThread();
        std::shared_ptr<Outcome> outcome = run(job);
        // Back on the GUI thread, where this may be gone or the page changed meanwhile.
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || *job.cancel)
            return;
        QMetaObject::invokeMethod(
            app,
            [this, alive, outcome, generation, cancel = job.cancel] {
                if (alive.expired() || *cancel || generation != m_generation)
                    return;
                finished(outcome);
            },
            Qt::QueuedConnection);
    });
}

std::shared_ptr<PageCheck::Outcome> PageCheck::run(Job& job) {
    auto outcome = std::make_shared<Outcome>();
    outcome->full = job.full;
    outcome->cache = job.cache;
    outcome->wordsGeneration = job.wordsGeneration;
    const std::shared_ptr<const CheckText> read =
        job.page ? job.page
                 : std::make_shared<const CheckText>(CheckText::fromText(std::move(job.text)));
    if (!job.slice)
        outcome->page = read;
    const CheckText& page = *read;
    // Line n of the page, and how many lines it has as far as the text read goes.
    auto line = [&](int n) { return page.line(n - job.firstLine); };
    const int lineCount = job.firstLine + page.lineCount();
    auto cancelled = [&] { return job.cancel->load(); };
    QString language;
    if (job.full) {
        if (job.choice.markup) {
            const MarkupChecker::Result r = job.checker.run(page, job.cancel.get());
            if (r.outcome == MarkupChecker::Result::Cancelled)
                return outcome->cancelled = true, outcome;
            outcome->markupFailed = r.outcome == MarkupChecker::Result::Failed;
            outcome->messages = r.messages;
        }
        if (job.choice.links && !cancelled()) {
            std::vector<CheckMessage> links = LinkCheck::check(page, job.folder, job.cancel.get());
            outcome->messages.insert(outcome->messages.end(), links.begin(), links.end());
        }
        std::stable_sort(outcome->messages.begin(), outcome->messages.end(), byPlace);
        for (const CheckMessage& m : outcome->messages)
            ++outcome->counts[std::size_t(m.kind)];
        if (outcome->messages.size() > kMostMessages)
            outcome->messages.resize(kMostMessages);
    }
    if (job.choice.spelling && !cancelled()) {
        outcome->dictionary = job.dictionary;
        if (outcome->dictionary.isEmpty())
            outcome->dictionary =
                Spelling::dictionaryFor(pageLanguage(page), QLocale::system().name());
        std::shared_ptr<Spelling> spelling = Spelling::forDictionary(outcome->dictionary);
        const int last = std::min(job.last, lineCount - 1);
        // The state each line starts in, from the page's start to the last line spelt.
        auto states = std::make_shared<std::vector<TextParts::State>>(
            job.states ? *job.states : std::vector<TextParts::State>{});
        if (states->empty())
            states->push_back(TextParts::pageStart);
        for (int n = int(states->size()) - 1; n < last && !cancelled(); ++n)
            states->push_back(TextParts::scan((*states)[std::size_t(n)], line(n), nullptr));
        outcome->states = states;
        outcome->first = job.first;
        outcome->last = last;
        if (spelling)
            for (int n = job.first; n <= last && !cancelled(); ++n) {
                const QStringView text = line(n);
                const QString key = cacheKey((*states)[std::size_t(n)], text);
                auto known = outcome->cache.constFind(key);
                if (known == outcome->cache.constEnd()) {
                    std::vector<TextParts::Part> parts;
                    TextParts::scan((*states)[std::size_t(n)], text, &parts);
                    known = outcome->cache.insert(
                        key, spelling->misspelt(0, text, parts, job.cancel.get()));
                }
                for (CheckMessage m : known.value()) {
                    m.line = n;
                    outcome->misspelt.push_back(std::move(m));
                }
            }
        if (outcome->cache.size() > kSpellCacheLines)
            outcome->cache.clear();
    }
    outcome->cancelled = cancelled();
    return outcome;
}

void PageCheck::finished(const std::shared_ptr<Outcome>& outcome) {
    m_cancel.reset();
    m_slow.stop();
    m_slowShown = false;
    if (outcome->cancelled)
        return;
    if (outcome->full) {
        m_checked = true;
        m_markupFailed = outcome->markupFailed;
        m_messages = outcome->messages;
        m_counts = outcome->counts;
    }
    m_misspelt = outcome->misspelt;
    if (outcome->states)
        m_states = outcome->states;
    if (!outcome->dictionary.isEmpty())
        m_dictionary = outcome->dictionary;
    m_spelledFirst = outcome->first;
    m_spelledLast = outcome->last;
    m_spellCache = outcome->cache;
    m_wordsGeneration = outcome->wordsGeneration;
    // A large page is not held twice: the lines scrolled in are read from it again.
    m_page = outcome->page && outcome->page->size() <= m_largestKept ? outcome->page : nullptr;
    makeList();
    showUnderlines();
    emit changed();
}

void PageCheck::showUnderlines() {
    std::vector<LineUnderline> marks;
    marks.reserve(m_messages.size() + m_misspelt.size());
    for (std::size_t i = 0; i < m_messages.size(); ++i) {
        const CheckMessage& m = m_messages[i];
        marks.push_back({m.line, m.from, m.length, int(m.kind), int(i)});
    }
    for (std::size_t i = 0; i < m_misspelt.size(); ++i) {
        const CheckMessage& m = m_misspelt[i];
        marks.push_back({m.line, m.from, m.length, int(m.kind), -1 - int(i)});
    }
    // Where two stand at one place, the graver is drawn last, over the other.
    std::stable_sort(
        marks.begin(), marks.end(),
        [](const LineUnderline& a, const LineUnderline& b) { return a.colour > b.colour; });
    m_edit.underlining().set(std::move(marks), CheckColours::colours(m_edit.palette()));
}

void PageCheck::makeList() {
    // The dictionary's name, as the user knows it from the packages ("en_US").
    const QString dictionary = QFileInfo(m_dictionary).fileName();
    const QString wordText = dictionary.isEmpty()
                                 ? QStringLiteral("\"%1\" is not in the dictionary")
                                 : QStringLiteral("\"%1\" is not in the dictionary (%2)");
    m_listed.clear();
    m_rowIds.clear();
    m_listed.reserve(m_messages.size() + m_misspelt.size());
    m_rowIds.reserve(m_messages.size() + m_misspelt.size());
    m_messageRows.assign(m_messages.size(), -1);
    m_misspeltRows.assign(m_misspelt.size(), -1);
    // Both are by place already; at one place the message comes before the word.
    std::size_t i = 0, k = 0;
    while (i < m_messages.size() || k < m_misspelt.size()) {
        const bool word = i == m_messages.size() ||
                          (k < m_misspelt.size() && byPlace(m_misspelt[k], m_messages[i]));
        const int row = int(m_listed.size());
        if (word) {
            CheckMessage m = m_misspelt[k];
            m.text = wordText.arg(m.text, dictionary);
            m_listed.push_back(std::move(m));
            m_rowIds.push_back(-1 - int(k));
            m_misspeltRows[k++] = row;
        } else {
            m_listed.push_back(m_messages[i]);
            m_rowIds.push_back(int(i));
            m_messageRows[i++] = row;
        }
    }
}

void PageCheck::viewMoved() {
    if (!m_choice.spelling || !m_checked || running() || m_pageGeneration != m_generation)
        return;
    // Asked at every drawing: the first line in view and the screen's height in lines, known
    // from the last check, are enough to tell.
    const int first = m_edit.firstLineInView();
    const int last = std::min(first + m_viewLines - 1, m_memo.lineCount() - 1);
    if (first >= m_spelledFirst && last <= m_spelledLast)
        return;
    begin(false);
}

QString PageCheck::status() const {
    if (m_slowShown)
        return QStringLiteral("Checking\u2026");
    if (!m_checked)
        return QString();
    std::vector<int> counts = m_counts;
    counts.resize(CheckMessage::KindCount);
    counts[CheckMessage::Spelling] = int(m_misspelt.size());
    static const char* const kNames[CheckMessage::KindCount][2] = {{"error", "errors"},
                                                                   {"warning", "warnings"},
                                                                   {"access", "access"},
                                                                   {"link", "links"},
                                                                   {"spelling", "spelling"}};
    QStringList parts;
    if (m_markupFailed)
        parts << QStringLiteral("Check failed");
    for (int k = 0; k < CheckMessage::KindCount; ++k)
        if (counts[k])
            parts << QStringLiteral("%1 %2").arg(counts[k]).arg(
                QLatin1String(kNames[k][counts[k] == 1 ? 0 : 1]));
    if (parts.isEmpty())
        return QStringLiteral("No faults");
    QString status = parts.join(QStringLiteral(", "));
    if (m_messages.size() < std::size_t(std::accumulate(m_counts.begin(), m_counts.end(), 0)))
        status += QStringLiteral(" (the first %1 listed)").arg(m_messages.size());
    return status;
}

void PageCheck::goTo(int index) {
    if (index < 0 || index >= int(m_listed.size()))
        return;
    const CheckMessage& m = m_listed[std::size_t(index)];
    int line = m.line, from = m.from, length = m.length;
    if (const LineUnderline* now = m_edit.underlining().find(m_rowIds[std::size_t(index)])) {
        line = now->line;
        from = now->start;
        length = now->length;
    } else {
        // Its line was edited since: the place as it was, as far as the line still reaches.
        line = std::min(line, m_memo.lineCount() - 1);
        const int size = int(m_memo.line(line).size());
        from = std::min(from, size);
        length = std::min(length, size - from);
    }
    m_memo.setSelection(m_memo.lineStart(line) + from, length);
    m_memo.scrollToCaret();
    emit shown(index);
}

int PageCheck::nextFrom(bool backwards) const {
    // Where each row's underline stands now; at one place, in the list's order.
    struct Place {
        int line, start, row;
    };
    std::vector<Place> places;
    for (const LineUnderline& u : m_edit.underlining().underlines()) {
        const std::vector<int>& rows = u.id >= 0 ? m_messageRows : m_misspeltRows;
        const std::size_t k = std::size_t(u.id >= 0 ? u.id : -1 - u.id);
        if (k < rows.size())
            places.push_back({u.line, u.start, rows[k]});
    }
    if (places.empty())
        return -1;
    std::sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
        return std::tie(a.line, a.start, a.row) < std::tie(b.line, b.start, b.row);
    });
    const int caret = m_memo.selStart();
    const int caretLine = m_memo.lineOfPos(caret);
    const int caretColumn = caret - m_memo.lineStart(caretLine);
    auto after = [&](const Place& u) {
        return u.line > caretLine || (u.line == caretLine && u.start > caretColumn);
    };
    auto before = [&](const Place& u) {
        return u.line < caretLine || (u.line == caretLine && u.start < caretColumn);
    };
    if (!backwards) {
        for (const Place& u : places)
            if (after(u))
                return u.row;
        return places.front().row;
    }
    for (auto it = places.rbegin(); it != places.rend(); ++it)
        if (before(*it))
            return it->row;
    return places.back().row;
}

void PageCheck::offerAt(QMenu* menu, int line, int column) {
    const LineUnderline* word = nullptr;
    const std::vector<LineUnderline> here = m_edit.underlining().at(line, column);
    for (const LineUnderline& u : here)
        if (u.id < 0)
            word = &u;
    if (!word || -1 - word->id >= int(m_misspelt.size()))
        return;
    const QString text = m_misspelt[std::size_t(-1 - word->id)].text;
    const int start = m_memo.lineStart(word->line) + word->start;
    // The line has not changed since (an edit would have taken the underline), but be sure.
    if (m_memo.line(word->line).mid(word->start, word->length) != text)
        return;
    std::shared_ptr<Spelling> spelling = Spelling::forDictionary(m_dictionary);
    QAction* top = menu->actions().value(0);
    auto add = [&](const QString& caption, const char* name) {
        auto* a = new QAction(caption, menu);
        a->setObjectName(QLatin1String(name));
        menu->insertAction(top, a);
        return a;
    };
    const QStringList suggestions = spelling ? spelling->suggestions(text) : QStringList();
    for (const QString& s : suggestions) {
        QAction* a = add(s, "spellingSuggestion");
        const int length = word->length;
        connect(a, &QAction::triggered, this, [this, start, length, s] {
            m_memo.setSelection(start, length);
            m_memo.replaceSelection(s);
        });
    }
    if (suggestions.isEmpty())
        add(QStringLiteral("No Suggestions"), "spellingNoSuggestions")->setEnabled(false);
    connect(add(QStringLiteral("Add to Dictionary"), "spellingAdd"), &QAction::triggered, this,
            [this, text] {
                // Taken for this run even when the list cannot keep it.
                const bool kept = Spelling::addToPersonal(text);
                dropWord(text);
                if (!kept)
                    Errors::showError(
                        QStringLiteral("Unable to write to %1").arg(Spelling::personalListPath()));
            });
    connect(add(QStringLiteral("Ignore"), "spellingIgnore"), &QAction::triggered, this,
            [this, text] {
                Spelling::ignore(text);
                dropWord(text);
            });
    if (top)
        menu->insertSeparator(top);
}

void PageCheck::dropWord(const QString& word) {
    m_spellCache.clear();
    // The underlines left stand where the edits since the check have moved them.
    std::vector<LineUnderline> marks;
    std::vector<CheckMessage> kept;
    for (const LineUnderline& u : m_edit.underlining().underlines()) {
        if (u.id >= 0) {
            marks.push_back(u);
            continue;
        }
        const std::size_t k = std::size_t(-1 - u.id);
        if (k >= m_misspelt.size() || m_misspelt[k].text == word)
            continue;
        CheckMessage m = m_misspelt[k];
        m.line = u.line;
        m.column = m.from = u.start;
        marks.push_back({u.line, u.start, u.length, u.colour, -1 - int(kept.size())});
        kept.push_back(std::move(m));
    }
    m_misspelt = std::move(kept);
    makeList();
    m_edit.underlining().set(std::move(marks), CheckColours::colours(m_edit.palette()));
    emit changed();
}
