/*
 * Shows topics of an HTML help file in one browser window. The three show functions turn their
 * argument into an anchor name for show(), which looks the file up anew at each call, so a changed
 * file name or current folder counts from the next topic on. The file name and the window pointer
 * live in function-local statics, made at first use.
 */
#include "Help.h"

#include "Paths.h"
#include "Prompts.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

namespace Help {

namespace {

QString& currentFile() {
    static QString file;
    return file;
}

QPointer<QTextBrowser>& browser() {
    static QPointer<QTextBrowser> b;
    return b;
}

bool show(const QString& anchor) {
    const QString path = resolvedHelpFile();
    if (path.isEmpty()) {
        Prompts::get().message(QStringLiteral("Cannot find the help file \"%1\".").arg(helpFile()));
        return false;
    }
    QPointer<QTextBrowser>& b = browser();
    // Closing the window deletes it and turns the QPointer null, so the next topic builds a new
    // one; a window still open is reused.
    if (!b) {
        b = new QTextBrowser;
        b->setAttribute(Qt::WA_DeleteOnClose);
        // An open help window alone does not keep the application running.
        b->setAttribute(Qt::WA_QuitOnClose, false);
        b->setOpenExternalLinks(true);
        b->resize(560, 480);
    }
    QUrl url = QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath());
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    b->setSource(url, QTextDocument::HtmlResource);
    b->setWindowTitle(b->documentTitle().isEmpty() ? QStringLiteral("Help") : b->documentTitle());
    if (!anchor.isEmpty())
        b->scrollToAnchor(anchor);
    b->show();
    b->raise();
    b->activateWindow();
    return true;
}

} // namespace

void setHelpFile(const QString& file) {
    currentFile() = file;
}

QString helpFile() {
    return currentFile();
}

QString resolvedHelpFile() {
    const QString file = currentFile();
    if (file.isEmpty())
        return QString();
    if (Paths::fileNamePart(file) != file) // has a folder: used as it stands
        return QFileInfo(file).isFile() ? file : QString();
    const QString here = QDir::current().filePath(file);
    if (QFileInfo(here).isFile())
        return here;
    // The name is appended without a separator: executableFolder() has to end in one.
    const QString beside = Paths::executableFolder() + file;
    if (QFileInfo(beside).isFile())
        return beside;
    return QString();
}

bool showContents() {
    return show(QStringLiteral("Contents"));
}

bool showTopic(const QString& identifier) {
    return show(identifier);
}

bool showContext(int context) {
    return show(QString::number(context));
}

QTextBrowser* viewer() {
    return browser().data();
}

} // namespace Help
