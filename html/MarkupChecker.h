// MarkupChecker: runs the mark-up checker (kedo-check, beside the editor) on a page and turns
// what it says into messages at the page's places. The checker is a process of its own, started
// for each check and fed the page on its standard input: a page that makes it crash, hang or
// run out of memory costs that process, never the editor. Its time and memory are limited (the
// memory by the system's limit on the child, set before it runs), and its output is believed
// only when it is whole and well-formed; anything else is a failed check with no messages at
// all. run() blocks: it is meant for a thread of its own, and can be cancelled from another.
#pragma once

#include "CheckMessage.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <vector>

class CheckText;

class MarkupChecker {
public:
    // program with arguments; an empty program is kedo-check beside the running executable.
    explicit MarkupChecker(QString program = QString(), QStringList arguments = {});

    static QString defaultProgram();

    // How long a check may take (milliseconds) and how much memory the checker may map: by
    // default, a minute, and 1 GiB plus 64 times the page's size.
    void setTimeLimit(int ms) { m_timeLimit = ms; }
    void setMemoryLimit(qint64 bytes) { m_memoryLimit = bytes; }

    struct Result {
        enum Outcome { Checked, Failed, Cancelled };
        Outcome outcome = Failed;
        std::vector<CheckMessage> messages; // only when Checked
    };
    // Checks page; stops soon after cancel becomes true (then Cancelled).
    Result run(const CheckText& page, const std::atomic<bool>* cancel = nullptr) const;

private:
    QString m_program;
    QStringList m_arguments;
    int m_timeLimit = 60000;
    qint64 m_memoryLimit = 0; // 0: by the page's size
};
