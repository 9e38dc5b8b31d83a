// DDE conversations carried over the D-Bus session bus. A DDE server for service S owns the bus
// name "org.kedo.Dde.<S>" and serves each of its topics T as the object "/org/kedo/Dde/<T>"
// with the interface below; names are compared without regard to case, as DDE does, and every
// character outside [A-Za-z0-9] is written as "_" and two hexadecimal digits of its UTF-8 bytes.
//
//   Connect()               succeeds when the topic is served (the conversation opens)
//   Execute(s command)      the client does not wait for it
//   Request(s item) -> s    the item's data; an error reply when there is none
//   Disconnect()            answered after every earlier Execute has been handled
#pragma once

#include <QDBusContext>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#define KEDO_DDE_INTERFACE "org.kedo.Dde.Conversation"

class QDBusConnection;
class QDBusServiceWatcher;

namespace Dde {

QString busName(const QString& service);  // empty when the service name is empty
QString objectPath(const QString& topic); // empty when the topic name is empty

// How long a client waits for a server it has started to appear on the bus.
constexpr int kStartWaitMs = 5000;
constexpr int kRequestTimeoutMs = 1000;
// How long a client waits for the server to open or to close a conversation. Closing waits
// until the server has carried out every command sent before, and a server just started or
// writing the menu's files answers later than within a request's second on a loaded machine.
constexpr int kAnswerWaitMs = 5000;

} // namespace Dde

// The client side of one conversation.
class TDdeClientConv : public QObject {
    Q_OBJECT
public:
    explicit TDdeClientConv(QObject* owner = nullptr);
    ~TDdeClientConv() override;

    QString DdeService() const { return m_service; }
    QString DdeTopic() const { return m_topic; }
    // The program started when the first connect fails; empty: the service name.
    QString ServiceApplication;

    // Closes any open link, then opens one to service and topic. When the first attempt
    // fails while the bus itself is reachable, starts the service's program in the background
    // with the topic as its argument and tries once more when the service has appeared (or a
    // few seconds have passed). On failure service and topic are set back to empty.
    bool SetLink(const QString& service, const QString& topic);
    // Hands the command over. With waitFlg false it does not wait for the server: true means
    // that the command was sent, not that the server carried it out.
    bool ExecuteMacro(const QString& command, bool waitFlg);
    // The item's data, or nothing when the link is not open, the server has none or does not
    // answer within a second.
    std::optional<QString> RequestData(const QString& item);
    // Waits (a few seconds at most) until the server has handled what was sent, then ends the
    // conversation.
    void CloseLink();
    bool linked() const { return m_linked; }

private:
    bool connectOnce();
    bool startServer() const;

    QString m_service;
    QString m_topic;
    QString m_connectionName;
    bool m_linked = false;
};

// The server side of one topic: registers the object, and hands what clients send to the
// callbacks. Register with Dde::serve. Each client's conversation is named by the client's
// unique name on the bus (empty for a call that does not come over the bus), so a server can
// keep what belongs to one conversation apart from the others.
class TDdeServerTopic : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", KEDO_DDE_INTERFACE)
public:
    std::function<void(const QString& conversation, const QString& command)> onExecute;
    // Empty optional: the server has no such item.
    std::function<std::optional<QString>(const QString&)> onRequest;
    // The conversation has ended: its client disconnected, or left the bus without doing so.
    std::function<void(const QString& conversation)> onDisconnect;

public Q_SLOTS:
    Q_SCRIPTABLE void Connect();
    Q_SCRIPTABLE void Execute(const QString& command);
    Q_SCRIPTABLE QString Request(const QString& item);
    Q_SCRIPTABLE void Disconnect();

private:
    QString conversation() const;
    void watch(const QString& conversation);
    void ended(const QString& conversation);

    QDBusServiceWatcher* m_watcher = nullptr;
};

namespace Dde {

// Claims the service's name on the session bus and serves the topic there. False (with a
// reason) when there is no session bus or another server has the name.
bool serve(const QString& service, const QString& topic, TDdeServerTopic* server,
           QString* reason = nullptr);

} // namespace Dde
