// Writes blocks of bytes to a file on a thread of its own, so that the system's copying of one
// block into the file overlaps the making of the next. Two blocks take turns: one is filled
// while the other is written. A file that fits in one block is written without a thread, and
// so is one where no thread can be had.
#pragma once

#include <QByteArray>
#include <condition_variable>
#include <mutex>
#include <thread>

class SafeFile;

class BlockWriter {
public:
    BlockWriter(SafeFile& file, qsizetype blockSize);
    // After a failure too: the block being written is finished, the thread ends.
    ~BlockWriter();
    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    // The block to fill.
    char* block() { return m_blocks[m_filling].data(); }

    // Hands over the first size bytes of the block filled; block() is then the other one,
    // once it has been written.
    void hand(qsizetype size);

    // Writes the last size bytes of the block filled, after everything handed over before.
    void finish(qsizetype size);

private:
    void run();

    SafeFile& m_file;
    QByteArray m_blocks[2];
    int m_filling = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake; // a block is handed over, or the thread is to end
    std::condition_variable m_done; // the block handed over is written
    const char* m_pending = nullptr;
    qsizetype m_pendingSize = 0;
    bool m_stop = false;
    bool m_alone = false;
};
