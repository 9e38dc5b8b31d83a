// PageCheck: the checking of one open page, and what it shows. It checks the mark-up (through
// the checker process), the links and images, and the spelling of the lines in view, on a
// copy of the page (taken at the speed of memory) in a thread of the pool, never on the GUI
// thread: a check is begun a
// second after the last change (while checking as one types) or at once (Check Page), and a
// change of the page abandons it. The faults become wavy underlines on the page (display only)
// and messages for the Messages list; a check whose checker failed says so, and shows the
// faults of its other parts only. The page's context menu offers a misspelt word's suggestions,
// "Add to Dictionary" and "Ignore".
#pragma once

#include "CheckMessage.h"
#include "MarkupChecker.h"
#include "TextParts.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class CheckText;
class Memo;
class PageEdit;
class QMenu;

class PageCheck : public QObject {
    Q_OBJECT
public:
    // Which checks run, and whether they run by themselves.
    struct Choice {
        bool asYouType = true;
        bool markup = true;
        bool links = true;
        bool spelling = true;
        bool operator==(const Choice& o) const {
            return asYouType == o.asYouType && markup == o.markup && links == o.links &&
                   spelling == o.spelling;
        }
    };

    // Checks the page memo holds, shown in edit (memo's control); filePath gives the page's
    // file when a check begins (its folder holds what its links name).
    PageCheck(Memo& memo, PageEdit& edit, std::function<QString()> filePath,
              QObject* parent = nullptr);
    ~PageCheck() override;

    void setChoice(const Choice& choice);
    const Choice& choice() const { return m_choice; }
    // How long after the last change a check begins (1000 ms).
    void setIdleDelay(int ms);
    void setChecker(const MarkupChecker& checker) { m_checker = checker; }
    // Pages longer than chars (4 Mi) are not held after their check, but read again.
    void setLargestKeptForTesting(int chars) { m_largestKept = chars; }

    // Checks now, whatever the choice of checking as one types.
    void checkNow();
    // Waits up to ms for every check of every page to end, those abandoned and still stopping
    // included; whether they did.
    static bool waitForAllChecks(int ms);
    bool running() const { return bool(m_cancel); }
    // Whether the last check's checker failed.
    bool markupFailed() const { return m_markupFailed; }
    // The mark-up and link messages of the last check, by their place: the first ten thousand.
    const std::vector<CheckMessage>& messages() const { return m_messages; }
    // The misspelt words found in the lines checked, by their place (their text is the word).
    const std::vector<CheckMessage>& misspelt() const { return m_misspelt; }
    // What the Messages list shows: the messages and the misspelt words, merged by their place
    // (line, then column), a word's text saying what is wrong with it. goTo, nextFrom and shown
    // count in its rows.
    const std::vector<CheckMessage>& listed() const { return m_listed; }
    // What the status line says: "Checking…" during a long check, "Check failed", the counts
    // ("2 errors, 1 warning, 3 spelling"), "No faults", or nothing before the first check.
    QString status() const;

    // Selects the stretch of row index of the list in the page, where it stands now (its line may
    // have moved with edits since the check).
    void goTo(int index);
    // The row of the message after (or before) the caret, going round; -1 when there are none.
    int nextFrom(bool backwards) const;

    // What the context menu offers at column of line, added to menu: for testing it without
    // showing the menu.
    void offerAt(QMenu* menu, int line, int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The messages or the status changed.
    void changed();
    // goTo selected row index of the list.
    void shown(int index);

private:
    struct Job;
    struct Outcome;
    void pageChanged();
    void begin(bool full);
    // Checks page, or the page text holds when there is none; text holds only the lines from
    // sliceFrom on when that is given (a spelling of lines in view).
    void start(std::shared_ptr<const CheckText> page, QString text, bool full, int sliceFrom = -1);
    // The lines a spelling reads: those in view and some around them.
    std::pair<int, int> spellRange() const;
    void finished(const std::shared_ptr<Outcome>& outcome);
    void cancelJob();
    void viewMoved();
    void showUnderlines();
    void makeList();
    void dropWord(const QString& word);
    static std::shared_ptr<Outcome> run(Job& job);

    Memo& m_memo;
    PageEdit& m_edit;
    std::function<QString()> m_filePath;
    Choice m_choice;
    MarkupChecker m_checker;
    QTimer m_idle;
    int m_idleDelay = 1000;
    QElapsedTimer m_sinceChange; // since the last change of the page
    QTimer m_slow;               // a check that takes this long says so in the status line
    int m_largestKept = 4 << 20;

    int m_generation = 0;                        // counts the page's changes
    std::shared_ptr<std::atomic<bool>> m_cancel; // of the job running, if any
    bool m_checked = false;
    bool m_slowShown = false;
    bool m_markupFailed = false;
    std::vector<CheckMessage> m_messages;
    std::vector<int> m_counts; // of the messages found, by kind, listed or not
    std::vector<CheckMessage> m_misspelt;
    std::vector<CheckMessage> m_listed;
    // Each row's underline (a message's index, or -1 - a misspelt word's), and back.
    std::vector<int> m_rowIds;
    std::vector<int> m_messageRows, m_misspeltRows;

    // What the last check read, while the page is as it was then: the lines in view that
    // scroll in are spelt from it without a new snapshot.
    std::shared_ptr<const CheckText> m_page;
    int m_pageGeneration = -1;
    std::shared_ptr<const std::vector<TextParts::State>> m_states;
    QString m_dictionary;
    int m_spelledFirst = 0, m_spelledLast = -1;
    int m_viewLines = 1; // how many lines the page showed at the last check
    // The misspelt words of lines spelt lately, by the line's start state and text.
    QHash<QString, std::vector<CheckMessage>> m_spellCache;
    int m_wordsGeneration = 0;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};
