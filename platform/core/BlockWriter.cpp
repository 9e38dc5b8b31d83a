/*
 * Writes a file from two alternating blocks, with a worker thread started by the first hand(). A
 * non-null m_pending means that the worker still has a block to write; m_mutex guards it together
 * with its size and m_stop. The caller alone touches m_filling.
 */
#include "BlockWriter.h"

#include "SafeFile.h"

#include <system_error>

BlockWriter::BlockWriter(SafeFile& file, qsizetype blockSize)
    : m_file(file), m_blocks{QByteArray(blockSize, Qt::Uninitialized), QByteArray()} {}

BlockWriter::~BlockWriter() {
    if (m_thread.joinable()) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
}

void BlockWriter::hand(qsizetype size) {
    if (!m_thread.joinable() && !m_alone) {
        try {
            m_blocks[1] = QByteArray(m_blocks[0].size(), Qt::Uninitialized);
            m_thread = std::thread([this] { run(); });
        } catch (const std::system_error&) {
            m_alone = true; // no thread to be had: written here, as it comes
        }
    }
    if (m_alone) {
        m_file.write(block(), size);
        return;
    }
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_pending == nullptr; });
        m_pending = m_blocks[m_filling].constData();
        m_pendingSize = size;
    }
    m_wake.notify_one();
    // The wait above ended with the other block written, so the caller may now fill it while the
    // worker reads this one.
    m_filling ^= 1;
}

void BlockWriter::finish(qsizetype size) {
    if (m_thread.joinable()) {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Waiting here keeps the file in order and leaves m_file to this thread alone.
        m_done.wait(lock, [this] { return m_pending == nullptr; });
    }
    m_file.write(block(), size);
}

void BlockWriter::run() {
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_pending != nullptr || m_stop; });
        // Reached only on m_stop; a block still pending at that moment is written first.
        if (m_pending == nullptr)
            return;
        const char* data = m_pending;
        const qsizetype size = m_pendingSize;
        lock.unlock();
        m_file.write(data, size);
        lock.lock();
        m_pending = nullptr;
        m_done.notify_one();
    }
}
