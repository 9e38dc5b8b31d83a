// The editor's entry: one copy per user, the frame, the message loop. The command line names
// files to open, or asks for --help or --version: Qt sees only the program's name, so no
// argument is ever taken for one of its options.
#include "CommandLine.h"
#include "DeferredIconStyle.h"
#include "ExitSignals.h"
#include "FramePages.h"
#include "Help.h"
#include "MDIMain.h"
#include "Prompts.h"
#include "Recovery.h"
#include "RecoveryOffer.h"
#include "RecoveryStore.h"
#include "SaveNote.h"
#include "SessionEnd.h"
#include "SingleInstance.h"
#include "StartupWarmup.h"
#include "ToolIcons.h"
#include "WhenShown.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <cstdio>

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    // Answered on the terminal, before any window or connection to the desktop.
    const CommandLine::Request request = CommandLine::read(arguments, QDir::currentPath());
    const QString program = QFile::decodeName(argc > 0 ? argv[0] : "kedo");
    switch (request.what) {
    case CommandLine::Request::Help:
        std::fputs(CommandLine::usage(program).toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Request::Version:
        std::printf("Kedo %s\n", KEDO_VERSION);
        return 0;
    case CommandLine::Request::Refused:
        std::fprintf(stderr, "%s: unknown option %s\nTry '%s --help'.\n",
                     program.toLocal8Bit().constData(), request.refused.toLocal8Bit().constData(),
                     program.toLocal8Bit().constData());
        return 2;
    case CommandLine::Request::Open:
        break;
    }
    const QStringList& files = request.files;

    StartupWarmup warmup;
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    // Lets the desktop match the windows to the installed entry (Wayland's app id).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kedo.Kedo"));
    warmup.applicationStarted();
    const auto stopWarmup = qScopeGuard([&] { warmup.finish(); });

    SingleInstance instance(QStringLiteral("Check for KEDO Previous Inst."));
    if (instance.claim(files))
        return 0; // the running copy opens the files and comes to the front

    warmup.applicationReady({QApplication::font(), TMDIMain::toolColumnFont()});
    QApplication::setStyle(new DeferredIconStyle(QApplication::style()->name()));
    setApplicationTitle(QStringLiteral("Kedo"));
    Help::setHelpFile(QStringLiteral("kedo.hlp"));
    QApplication::setWindowIcon(appIcon());
    // Shown as it is built: the desktop maps the window meanwhile.
    TMDIMain frame(nullptr, TMDIMain::Start::ShownMaximised);
    // Pages open once the frame stands on the screen at the size the desktop gave it: a page
    // opened before then would be placed and sized for the frame's bounds when not maximised.
    WhenShown frameShown(frame);
    QObject::connect(&instance, &SingleInstance::anotherStarted, &frame,
                     [&frame, &frameShown](const QStringList& handedOver) {
                         // A start that names files shows them, even in a minimised frame.
                         if (!handedOver.isEmpty() && frame.isMinimized())
                             frame.setWindowState(frame.windowState() & ~Qt::WindowMinimized);
                         frame.activateFromAnotherStart();
                         // After the files of this start and anything still asked about.
                         frameShown.then([&frame, handedOver] { frame.openFiles(handedOver); });
                     });

    // A save in place that a run left half-way is finished before anything else: its file
    // gets its old content back, or keeps the new one when that was all written.
    const QList<SaveNote::Outcome> interrupted = SaveNote::finishInterrupted();

    // The safety net: copies of the changed pages, written at once when the program is told to
    // end; the session's end asks as Exit does. Without a usable folder the user is told, and
    // the folder is tried again whenever a copy is due.
    RecoveryStore store(RecoveryStore::defaultFolder());
    FramePages pages(frame);
    RecoveryCopies copies(pages, store);
    showRecoveryProblems(frame, copies);
    SessionEnd sessionEnd(frame, &copies);
    ExitSignals exitSignals;
    QObject::connect(&exitSignals, &ExitSignals::received, &frame, [&copies](int sig) {
        copies.writeAllNow();
        ExitSignals::endBy(sig);
    });

    // What earlier runs left is looked for once this copy holds the user's instance and its
    // frame is up, so the questions stand over the frame as the user sees it; the files named
    // open after it, so a page brought back is the one that a named file comes to.
    frameShown.then([&] {
        for (const SaveNote::Outcome& o : interrupted)
            Prompts::get().message(o.message());
        if (store.isOpen())
            offerRecovery(pages, store, copies);
        frame.openFiles(files);
    });
    app.exec();
    return 0;
}
