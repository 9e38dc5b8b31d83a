// Writes recovery copies on a thread of its own, in the order they are asked for, so that the
// page never waits for the disk, nor for making the copy's bytes. A copy asked for again before
// the first one was begun is written once, with the newer bytes. What became of each copy is
// told to a callback, on the writer's thread.
#pragma once

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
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

    // Called on the writer's thread after each copy: its path, and why it could not be written
    // (empty when it was). Set before the first write.
    using Report = std::function<void(const QString& path, const QString& why)>;
    void setReport(Report report);

    // Writes the copy at path, whose bytes bytes makes on the writer's thread. Once it is
    // written, and only then, the copy at thenRemove (when given) goes.
    using Bytes = std::function<QByteArray()>;
    void write(const QString& path, Bytes bytes, const QString& thenRemove = QString());
    void remove(const QString& path);
    // Returns once everything asked for so far is done.
    void drain();

    // Copies written so far.
    int written() const;

private:
    struct Job {
        QString path;
        bool remove = false;
        Bytes bytes;
        QString thenRemove;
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
    Report m_report;
    std::thread m_thread;
};
