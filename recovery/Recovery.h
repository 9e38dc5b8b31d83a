// Recovery copies of the changed pages, so that no way of ending the program loses more than
// the last moments of typing. Every changed page, saved or never saved, gets a copy a little
// after typing pauses, read from the page in slices between keys and written on a thread of its
// own, and at once when the program is told to end (writeAllNow). A copy goes
// when its page is saved, is back as it was saved, is closed after the close query, and with
// every other copy when the program ends through Exit (endSession); otherwise it stays, for the
// next start to offer. A page about to be saved in place (SafeFile) gets its copy first, so
// that the page is safe whatever becomes of its file.
//
// When copies cannot be kept (the folder cannot be used, the disk is full, the file-size limit)
// the user is told: in the status line for as long as it lasts, and the first time in a
// message. The folder is tried again at each copy due, and a copy that failed is tried again.
#pragma once

#include <QHash>
#include <QObject>
#include <memory>

class Memo;
class RecoveryPages;
class RecoveryStore;
class RecoveryWriter;

class RecoveryCopies : public QObject {
    Q_OBJECT
public:
    // Keeps copies of the editor's pages in store, which must outlive this object; it is opened
    // here when it is not open yet, and whenever a copy is due until it opens.
    RecoveryCopies(RecoveryPages& pages, RecoveryStore& store, QObject* parent = nullptr);
    ~RecoveryCopies() override;

    // A copy is begun once typing has paused this long, and at the latest this long after the
    // first change it does not hold, pause or no pause.
    static constexpr int kIdleDelayMs = 2000;
    static constexpr int kLongestWaitMs = 10000;
    void setIdleDelay(int ms);
    void setLongestWait(int ms);

    // Watches page: the editor's pages are watched from the moment they are added.
    void watch(Memo* page);
    // page was started from the copy at oldCopy: its own copy is written at once, and only then
    // is the old one removed.
    void adopt(Memo* page, const QString& oldCopy);

    // Every changed page whose copy is not up to date gets one now, read whole; returns once all
    // of them are on disk.
    void writeAllNow();
    // The program ends normally: every copy of this run goes, and nothing more is written.
    void endSession();

    // Waits until every copy asked for so far is on disk (or removed).
    void drain();
    // Copies written so far.
    int written() const;
    // Where page's copy is kept (empty for a page not watched, or while the store is not open).
    QString copyPathOf(const Memo* page) const;
    // A copy of page is being read from it now.
    bool copying(const Memo* page) const;
    // Why copies cannot be kept now; empty while they can.
    QString problem() const { return m_problem; }

signals:
    // Copies cannot be kept, for why, or can again (why empty).
    void problemChanged(const QString& why);

private:
    struct Page;
    void changed(Page& page);
    void saved(Page& page);
    void closed(Memo* text);
    void snapshotTaken(Page& page, const QStringList& pieces);
    // No copy of page is to begin, nor to go on being read: one is written now, or none is due.
    static void holdOff(Page& page);
    // Hands the copy of page to the writer: header, and pieces as the text control holds them;
    // the copy it replaces, if any, goes once it is on disk.
    void writeCopy(Page& page, QStringList pieces);
    void forget(const Memo* text);
    // page is about to be written in place at path: its copy first.
    void beforeWrite(Page& page, const QString& path);
    // Opens the store when it is not open; tells the user when it cannot be.
    bool storeReady();
    void copyWritten(const QString& path, const QString& why);
    void setProblem(const QString& why);

    RecoveryPages& m_pages;
    RecoveryStore& m_store;
    std::unique_ptr<RecoveryWriter> m_writer;
    QHash<const Memo*, Page*> m_watched;
    int m_nextPage = 1;
    int m_idleDelay = kIdleDelayMs;
    int m_longestWait = kLongestWaitMs;
    bool m_ended = false;
    QString m_problem;
    bool m_told = false;
};
