#include "MarkupChecker.h"

#include "CheckText.h"
#include "CheckerFormat.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <sched.h>
#include <sys/resource.h>

namespace {

// More than any page's messages: a checker that writes more is not believed.
constexpr qint64 kLargestOutput = qint64(256) << 20;
// How often a waiting check looks whether it was cancelled or ran out of time.
constexpr int kPollMs = 20;

CheckMessage::Kind kindOf(char k) {
    switch (k) {
    case 'w':
        return CheckMessage::Warning;
    case 'a':
        return CheckMessage::Access;
    default:
        return CheckMessage::Error;
    }
}

} // namespace

MarkupChecker::MarkupChecker(QString program, QStringList arguments)
    : m_program(program.isEmpty() ? defaultProgram() : std::move(program)),
      m_arguments(std::move(arguments)) {}

QString MarkupChecker::defaultProgram() {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("kedo-check"));
}

MarkupChecker::Result MarkupChecker::run(const CheckText& page,
                                         const std::atomic<bool>* cancel) const {
    Result result;
    const QByteArray input = page.checkerBytes();
    const qint64 memory = m_memoryLimit > 0 ? m_memoryLimit : (qint64(1) << 30) + 64 * input.size();

    QProcess process;
    process.setProgram(m_program);
    process.setArguments(m_arguments);
    process.setStandardErrorFile(QProcess::nullDevice());
    // In the child before it runs the checker: only calls that are safe between fork and exec.
    process.setChildProcessModifier([memory] {
        const rlimit space{rlim_t(memory), rlim_t(memory)};
        setrlimit(RLIMIT_AS, &space);
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        // The checker takes only time no one else wants: never the editor's keys.
        const sched_param none{};
        if (sched_setscheduler(0, SCHED_IDLE, &none) != 0)
            setpriority(PRIO_PROCESS, 0, 19);
    });
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(5000))
        return result;

    QElapsedTimer clock;
    clock.start();
    auto stop = [&](Result::Outcome outcome) {
        process.kill();
        process.waitForFinished(5000);
        result.outcome = outcome;
        return result;
    };
    auto cancelled = [&] { return cancel && cancel->load(); };

    QByteArray output;
    // The checker may write before it has read everything (a fake one, or a broken one): its
    // output is read while the page is written, so that neither waits for the other.
    process.write(input);
    bool inputClosed = false;
    while (process.state() != QProcess::NotRunning) {
        if (cancelled())
            return stop(Result::Cancelled);
        if (clock.elapsed() > m_timeLimit)
            return stop(Result::Failed);
        if (!inputClosed && process.bytesToWrite() == 0) {
            process.closeWriteChannel();
            inputClosed = true;
        }
        if (!inputClosed)
            process.waitForBytesWritten(kPollMs);
        else
            process.waitForFinished(kPollMs);
        output += process.readAllStandardOutput();
        if (output.size() > kLargestOutput)
            return stop(Result::Failed);
    }
    output += process.readAllStandardOutput();
    if (cancelled())
        return stop(Result::Cancelled);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return result;

    std::vector<CheckerFormat::Record> records;
    if (!CheckerFormat::parse(output.constData(), std::size_t(output.size()), records))
        return result;
    result.messages.reserve(records.size());
    for (const CheckerFormat::Record& r : records) {
        CheckMessage m;
        m.kind = kindOf(r.kind);
        const auto [line, column] = page.toPlace(r.line, r.column);
        const auto [start, length] = checkPlaceSpan(page.line(line), column);
        m.line = line;
        m.column = column;
        m.from = start;
        m.length = length;
        m.text = QString::fromUtf8(r.text.data(), qsizetype(r.text.size()));
        result.messages.push_back(std::move(m));
    }
    result.outcome = Result::Checked;
    return result;
}
