// A second reference for the start-up benchmark: the minimal window with a menu bar of one menu,
// so with the first text a program draws (the font configuration, Qt's font database and the
// accessibility bridge all come with it).
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Menu"));
    w.menuBar()->addMenu(QStringLiteral("&File"));
    w.showMaximized();
    return app.exec();
}
