// A drag source for the desktop tests, as a file manager is one: a small window "Drag Source"
// that, when the left button is pressed in it, drags the files named on its command line as
// file: URLs (text/uri-list), and with --text their paths as a plain text beside them. It
// offers a copy or a move, as file managers do. It prints "accepted" once a target has taken
// the drag where the pointer is, and when the drag ends "dropped copy", "dropped move" or
// "dropped nothing". Its window then goes, but the program stays until it is ended, as a file
// manager does: the target asks for the dropped data only after the drop.
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class Source : public QWidget {
public:
    Source(QStringList paths, bool withText) : m_paths(std::move(paths)), m_withText(withText) {
        setWindowTitle(QStringLiteral("Drag Source"));
        resize(160, 120);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& p : m_paths)
            urls << QUrl::fromLocalFile(p);
        data->setUrls(urls);
        if (m_withText)
            data->setText(m_paths.join(QLatin1Char('\n')));
        auto* drag = new QDrag(this);
        drag->setMimeData(data);
        QObject::connect(drag, &QDrag::actionChanged, [](Qt::DropAction action) {
            if (action != Qt::IgnoreAction)
                say("accepted");
        });
        const Qt::DropAction done = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        say(done == Qt::CopyAction   ? "dropped copy"
            : done == Qt::MoveAction ? "dropped move"
                                     : "dropped nothing");
        hide();
    }

private:
    static void say(const char* what) {
        std::printf("%s\n", what);
        std::fflush(stdout);
    }

    QStringList m_paths;
    bool m_withText;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList paths = QCoreApplication::arguments().mid(1);
    const bool withText = paths.removeAll(QStringLiteral("--text")) > 0;
    Source source(paths, withText);
    source.show();
    app.setQuitOnLastWindowClosed(false);
    return app.exec();
}
