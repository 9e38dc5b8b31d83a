// Writes recovery copies on a thread of its own, in the order they are asked for, so that the
// page never waits for the disk, nor for making the copy's bytes. A copy asked for again before
// the first one was begun is written once, with the newer bytes.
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

    // Writes the copy at path, whose bytes bytes makes on the writer's thread.
    using Bytes = std::function<QByteArray()>;
    void write(const QString& path, Bytes bytes);
    void remove(const QString& path);
    // Returns once everything asked for so far is done.
    void drain();

    // Copies written so far, and the last failure (empty when there was none).
    int written() const;
    QString lastError() const;

private:
    struct Job {
        QString path;
        bool remove = false;
        Bytes bytes;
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
    QString m_lastError;
    std::thread m_thread;
};
