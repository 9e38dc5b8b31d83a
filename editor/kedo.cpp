// The editor's entry: one copy per user, the frame, the message loop. The command line is not
// read: Qt sees only the program's name.
#include "DeferredIconStyle.h"
#include "ExitSignals.h"
#include "FramePages.h"
#include "Help.h"
#include "MDIMain.h"
#include "Prompts.h"
#include "Recovery.h"
#include "RecoveryOffer.h"
#include "RecoveryStore.h"
#include "SessionEnd.h"
#include "SingleInstance.h"
#include "StartupWarmup.h"
#include "ToolIcons.h"

#include <QApplication>
#include <QScopeGuard>
#include <QTimer>
#include <memory>

int main(int, char** argv) {
    StartupWarmup warmup;
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);
    // Lets the desktop match the windows to the installed entry (Wayland's app id).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kedo.Kedo"));
    warmup.applicationStarted();
    const auto stopWarmup = qScopeGuard([&] { warmup.finish(); });

    SingleInstance instance(QStringLiteral("Check for KEDO Previous Inst."));
    if (instance.claim())
        return 0; // the running copy has been told and comes to the front

    warmup.applicationReady({QApplication::font(), TMDIMain::toolColumnFont()});
    QApplication::setStyle(new DeferredIconStyle(QApplication::style()->name()));
    setApplicationTitle(QStringLiteral("Kedo"));
    Help::setHelpFile(QStringLiteral("kedo.hlp"));
    QApplication::setWindowIcon(appIcon());
    TMDIMain frame;
    QObject::connect(&instance, &SingleInstance::anotherStarted, &frame,
                     &TMDIMain::activateFromAnotherStart);

    // The safety net: copies of the changed pages, written at once when the program is told to
    // end; the session's end asks as Exit does. Without a usable folder the editor runs as
    // before, without copies.
    RecoveryStore store(RecoveryStore::defaultFolder());
    FramePages pages(frame);
    std::unique_ptr<RecoveryCopies> copies;
    QString why;
    if (store.open(&why))
        copies = std::make_unique<RecoveryCopies>(pages, store);
    else
        qWarning("Kedo: no recovery copies: %s", qPrintable(why));
    SessionEnd sessionEnd(frame, copies.get());
    ExitSignals exitSignals;
    QObject::connect(&exitSignals, &ExitSignals::received, &frame, [&copies](int sig) {
        if (copies)
            copies->writeAllNow();
        ExitSignals::endBy(sig);
    });

    frame.showMaximized();
    // What earlier runs left is looked for once this copy holds the user's instance.
    if (copies)
        QTimer::singleShot(0, &frame, [&] { offerRecovery(pages, store, *copies); });
    app.exec();
    return 0;
}
