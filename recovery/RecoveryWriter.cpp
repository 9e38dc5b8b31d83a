#include "RecoveryWriter.h"

#include "RecoveryStore.h"

#include <QtGlobal>

RecoveryWriter::RecoveryWriter(const RecoveryStore& store)
    : m_store(store), m_thread([this] { run(); }) {}

RecoveryWriter::~RecoveryWriter() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void RecoveryWriter::write(const QString& path, Bytes bytes) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The last job for this path, when it is a write not begun yet, takes the newer bytes:
        // a large page typed into while the disk is slow never queues up copy after copy.
        for (auto it = m_jobs.rbegin(); it != m_jobs.rend(); ++it) {
            if (it->path != path)
                continue;
            if (!it->remove) {
                it->bytes = std::move(bytes);
                return;
            }
            break;
        }
        Job job;
        job.path = path;
        job.bytes = std::move(bytes);
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void RecoveryWriter::remove(const QString& path) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Job job;
        job.path = path;
        job.remove = true;
        m_jobs.push_back(std::move(job));
    }
    m_wake.notify_one();
}

void RecoveryWriter::drain() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_idle.wait(lock, [this] { return m_jobs.empty() && !m_busy; });
}

int RecoveryWriter::written() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_written;
}

QString RecoveryWriter::lastError() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lastError;
}

void RecoveryWriter::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_stop || !m_jobs.empty(); });
        if (m_jobs.empty()) {
            m_idle.notify_all();
            return; // stopped with nothing left to do
        }
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_busy = true;
        lock.unlock();

        QString error;
        bool wrote = false;
        if (job.remove) {
            if (!m_store.remove(job.path))
                error = QStringLiteral("cannot remove %1").arg(job.path);
        } else {
            QByteArray bytes = job.bytes();
            job.bytes = nullptr; // what it held goes before the disk is waited for
            wrote = m_store.write(job.path, bytes, &error);
        }
        if (!error.isEmpty())
            qWarning("Kedo: recovery copy: %s", qPrintable(error));

        lock.lock();
        m_busy = false;
        if (wrote)
            ++m_written;
        if (!error.isEmpty())
            m_lastError = error;
        if (m_jobs.empty())
            m_idle.notify_all();
    }
}
