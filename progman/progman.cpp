// progman: the program manager of this desktop. Serves DDE service "PROGMAN" on the session
// bus under the topic named by its argument ("PROGMAN" when none is given) and keeps its
// groups in the user's application menu. Ends with the session bus.
#include "Dde.h"
#include "Server.h"
#include "Store.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString topic = args.size() > 1 ? args.at(1) : QStringLiteral("PROGMAN");

    DesktopMenuStore store;
    TProgmanServer server(store);
    TDdeServerTopic conversation;
    conversation.onExecute = [&](const QString& client, const QString& command) {
        if (!server.Execute(client, command))
            std::fprintf(stderr, "progman: command not carried out: %s\n",
                         command.toLocal8Bit().constData());
    };
    conversation.onRequest = [&](const QString& item) { return server.Request(item); };
    conversation.onDisconnect = [&](const QString& client) { server.EndConversation(client); };

    QString reason;
    if (!Dde::serve(QStringLiteral("PROGMAN"), topic, &conversation, &reason)) {
        std::fprintf(stderr, "progman: %s\n", reason.toLocal8Bit().constData());
        return 1;
    }
    QDBusConnection::sessionBus().connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                                          QStringLiteral("org.freedesktop.DBus.Local"),
                                          QStringLiteral("Disconnected"), &app, SLOT(quit()));
    return app.exec();
}
