// The installer's entry: title, the window, the message loop. The command line is not read.
#include "FormMain.h"
#include "Prompts.h"

#include <QApplication>

int main(int, char** argv) {
    static int qtArgc = 1;
    static char* qtArgv[] = {argv[0], nullptr};
    QApplication app(qtArgc, qtArgv);

    setApplicationTitle(QStringLiteral("Kedo Setup"));
    std::unique_ptr<TFormMain> form = CreateFormMain();
    if (!form)
        return 1;
    form->show();
    app.exec();
    return 0;
}
