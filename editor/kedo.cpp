// The editor's entry: one copy per user, the frame, the message loop. The command line is not
// read: Qt sees only the program's name.
#include "DeferredIconStyle.h"
#include "Help.h"
#include "Main.h"
#include "Prompts.h"
#include "SingleInstance.h"
#include "StartupWarmup.h"
#include "ToolIcons.h"

#include <QApplication>
#include <QScopeGuard>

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
    frame.showMaximized();
    app.exec();
    return 0;
}
