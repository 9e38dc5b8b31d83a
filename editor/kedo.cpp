// The editor's entry: one copy per user, the frame, the message loop. The command line is not
// read: Qt sees only the program's name.
#include "FontWarmup.h"
#include "Help.h"
#include "Main.h"
#include "Prompts.h"
#include "SingleInstance.h"
#include "ToolIcons.h"

#include <QApplication>

int main(int, char** argv) {
    FontWarmup fonts; // read beside the application's own start
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);

    SingleInstance instance(QStringLiteral("Check for KEDO Previous Inst."));
    if (instance.claim())
        return 0; // the running copy has been told and comes to the front

    fonts.finish();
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
