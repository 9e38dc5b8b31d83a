// Writes recovery copies on a thread of its own, in the order they are asked for, so that the
// page never waits for the disk. A copy asked for again before the first one was begun is
// written once, with the newer text.
#pragma once

#include "RecoveryFile.h"

#include <QString>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

class RecoveryStore;

class RecoveryWriter {
public:
    // Writes into store, which must outlive it.
    explicit RecoveryWriter(const RecoveryStore& store);
    // Does what was asked, then ends the thread.
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    // Writes the copy at path: header, and the text in pieces as the text control holds it
    // (U+2029 between lines), kept with CR LF line breaks.
    void write(const QString& path, const RecoveryFile::Header& header, QStringList pieces);
    void remove(const QString& path);
    // Returns once everything asked for so far is done.
    void drain();

    // Copies written so far.
    int written() const;

private:
    struct Job {
        QString path;
        bool remove = false;
        RecoveryFile::Header header;
        QStringList pieces;
    };
    void run();

    const RecoveryStore& m_store;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<Job> m_jobs;
    bool m_busy = false;
    bool m_stop = false;
    int m_written = 0;
    std::thread m_thread;
};
