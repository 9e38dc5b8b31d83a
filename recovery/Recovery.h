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

class DocumentSnapshot;
class QTimer;
class RecoveryStore;
class RecoveryWriter;
class TMDIEdit;
class TMDIMain;

class RecoveryCopies : public QObject {
    Q_OBJECT
public:
    // Keeps copies of frame's pages in store, which must outlive this object; it is opened here
    // when it is not open yet, and whenever a copy is due until it opens.
    RecoveryCopies(TMDIMain& frame, RecoveryStore& store, QObject* parent = nullptr);
    ~RecoveryCopies() override;

    // A copy is begun once typing has paused this long, and at the latest this long after the
    // first change it does not hold, pause or no pause.
    static constexpr int kIdleDelayMs = 2000;
    static constexpr int kLongestWaitMs = 10000;
    void setIdleDelay(int ms);
    void setLongestWait(int ms);

    // Watches doc: the frame's pages are watched from the moment it shows them.
    void watch(TMDIEdit* doc);
    // doc was started from the copy at oldCopy: its own copy is written at once, and only then
    // is the old one removed.
    void adopt(TMDIEdit* doc, const QString& oldCopy);

    // Every changed page whose copy is not up to date gets one now, read whole; returns once all
    // of them are on disk.
    void writeAllNow();
    // The program ends normally: every copy of this run goes, and nothing more is written.
    void endSession();

    // Waits until every copy asked for so far is on disk (or removed).
    void drain();
    // Copies written so far.
    int written() const;
    // Where doc's copy is kept (empty for a page not watched).
    QString copyPathOf(const TMDIEdit* doc) const;
    // A copy of doc is being read from the page now.
    bool copying(const TMDIEdit* doc) const;
    // Why copies cannot be kept now; empty while they can.
    QString problem() const { return m_problem; }

private:
    struct Page;
    void changed(Page& page);
    void saved(Page& page);
    void closed(TMDIEdit* doc);
    void snapshotTaken(Page& page, const QStringList& pieces);
    void forget(TMDIEdit* doc);
    void beforeWrite(Page& page);
    // Writes the page's copy now, read whole.
    void copyNow(Page& page);
    // Opens the store when it is not open; tells the user when it cannot be.
    bool storeReady();
    void copyWritten(const QString& path, const QString& why);
    void setProblem(const QString& why);

    TMDIMain& m_frame;
    RecoveryStore& m_store;
    std::unique_ptr<RecoveryWriter> m_writer;
    QHash<const TMDIEdit*, Page*> m_pages;
    int m_nextPage = 1;
    int m_idleDelay = kIdleDelayMs;
    int m_longestWait = kLongestWaitMs;
    bool m_ended = false;
    QString m_problem;
    bool m_told = false;
};
