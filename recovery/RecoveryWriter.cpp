#include "RecoveryWriter.h"

#include "RecoveryStore.h"

#include <QtGlobal>
#include <new>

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

void RecoveryWriter::setReport(Report report) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_report = std::move(report);
}

void RecoveryWriter::write(const QString& path, Bytes bytes, const QString& thenRemove) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The last job for this path, when it is a write not begun yet, takes the newer bytes:
        // a large page typed into while the disk is slow never queues up copy after copy.
        for (auto it = m_jobs.rbegin(); it != m_jobs.rend(); ++it) {
            if (it->path != path)
                continue;
            if (!it->remove) {
                it->bytes = std::move(bytes);
                if (!thenRemove.isEmpty())
                    it->thenRemove = thenRemove;
                return;
            }
            break;
        }
        Job job;
        job.path = path;
        job.bytes = std::move(bytes);
        job.thenRemove = thenRemove;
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
        const Report report = m_report;
        lock.unlock();

        QString error;
        bool wrote = false;
        if (job.remove) {
            if (!m_store.remove(job.path))
                error = QStringLiteral("cannot remove %1").arg(job.path);
        } else {
            try {
                QByteArray bytes = job.bytes();
                job.bytes = nullptr; // what it held goes before the disk is waited for
                wrote = m_store.write(job.path, bytes, &error);
            } catch (const std::bad_alloc&) {
                job.bytes = nullptr;
                error = QStringLiteral("%1: not enough memory to make the copy").arg(job.path);
            }
            // A copy that is to replace another never leaves the page without one.
            if (wrote && !job.thenRemove.isEmpty() && !m_store.remove(job.thenRemove))
                qWarning("Kedo: recovery copy: cannot remove %s", qPrintable(job.thenRemove));
            if (report)
                report(job.path, error);
        }
        if (!error.isEmpty())
            qWarning("Kedo: recovery copy: %s", qPrintable(error));

        lock.lock();
        m_busy = false;
        if (wrote)
            ++m_written;
        if (m_jobs.empty())
            m_idle.notify_all();
    }
}
