/*
 * Carries DDE conversations over the D-Bus session bus, both ends of them. A server topic is
 * registered as an object under its service's bus name and passes calls on to its callbacks, with
 * the caller's unique bus name telling conversations apart. A client object uses a bus connection
 * under a name of its own, calls Connect on it and, if that fails, may start the server's program
 * and try again. Its later calls need m_linked and take their destination from the stored service
 * and topic, so CloseLink clears these only after its Disconnect call.
 */
#include "Dde.h"

#include "Paths.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

namespace Dde {

namespace {

// Letters and digits stay; every other byte of the UTF-8 form becomes "_XX". A leading digit
// is written the same way, since a bus name element may not begin with one.
QString encode(const QString& name) {
    // Upper case on both sides is what makes names match without regard to case.
    const QByteArray utf8 = name.toUpper().toUtf8();
    QString out;
    for (int i = 0; i < utf8.size(); ++i) {
        const char c = utf8.at(i);
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        const bool digit = c >= '0' && c <= '9';
        // "My App2" becomes "MY_20APP2" and "3D" becomes "_33D". An underscore is itself written
        // "_5F", so an escape cannot be confused with a name that contains one.
        if (letter || (digit && i > 0))
            out += QLatin1Char(c);
        else
            out += QStringLiteral("_%1")
                       .arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0'))
                       .toUpper();
    }
    return out;
}

} // namespace

QString busName(const QString& service) {
    return service.isEmpty() ? QString() : QStringLiteral("org.kedo.Dde.") + encode(service);
}

QString objectPath(const QString& topic) {
    return topic.isEmpty() ? QString() : QStringLiteral("/org/kedo/Dde/") + encode(topic);
}

bool serve(const QString& service, const QString& topic, TDdeServerTopic* server, QString* reason) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    auto fail = [&](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    if (!bus.isConnected())
        return fail(QStringLiteral("no session bus"));
    if (busName(service).isEmpty() || objectPath(topic).isEmpty())
        return fail(QStringLiteral("empty service or topic name"));
    // The object is registered before the name is claimed, so a client that sees the name on the
    // bus finds the topic already there.
    if (!bus.registerObject(objectPath(topic), server, QDBusConnection::ExportScriptableSlots))
        return fail(QStringLiteral("the topic is already served"));
    // Without queueing the answer is final at once: the name is ours now or the call has failed.
    const auto reply = bus.interface()->registerService(
        busName(service), QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        // Taken back so that a failed call leaves the path free for another attempt.
        bus.unregisterObject(objectPath(topic));
        return fail(QStringLiteral("another server owns the service name"));
    }
    return true;
}

} // namespace Dde

QString TDdeServerTopic::conversation() const {
    return calledFromDBus() ? message().service() : QString();
}

void TDdeServerTopic::watch(const QString& conv) {
    if (conv.isEmpty())
        return;
    // Made on first use because connection() is known only while a call from the bus is being
    // handled; a non-empty conv shows that this is one.
    if (!m_watcher) {
        m_watcher = new QDBusServiceWatcher(QString(), connection(),
                                            QDBusServiceWatcher::WatchForUnregistration, this);
        connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this,
                [this](const QString& name) { ended(name); });
    }
    // Connect and every Execute come through here, so the client may be watched already.
    if (!m_watcher->watchedServices().contains(conv))
        m_watcher->addWatchedService(conv);
}

void TDdeServerTopic::ended(const QString& conv) {
    // The watch goes first: a client that calls Disconnect and then leaves the bus, as CloseLink
    // does, would otherwise be reported as ended twice.
    if (m_watcher)
        m_watcher->removeWatchedService(conv);
    if (onDisconnect)
        onDisconnect(conv);
}

void TDdeServerTopic::Connect() {
    watch(conversation());
}

void TDdeServerTopic::Execute(const QString& command) {
    const QString conv = conversation();
    // Watched here too, so that a client which sends commands without a Connect is still noticed
    // when it leaves.
    watch(conv);
    if (onExecute)
        onExecute(conv, command);
}

void TDdeServerTopic::Disconnect() {
    ended(conversation());
}

QString TDdeServerTopic::Request(const QString& item) {
    std::optional<QString> data = onRequest ? onRequest(item) : std::nullopt;
    if (!data) {
        // Once the error reply is sent, Qt sends no normal reply, so the empty string returned
        // below does not reach a bus caller.
        if (calledFromDBus())
            sendErrorReply(QStringLiteral("org.kedo.Dde.Error.NoSuchItem"), item);
        return QString();
    }
    return *data;
}

namespace {
// Qt keeps connections by name for the whole process. A number for each client object gives it a
// connection, and so a unique bus name, of its own; a server can then tell two conversations of
// one program apart.
int connectionCount = 0;
} // namespace

TDdeClientConv::TDdeClientConv(QObject* owner)
    : QObject(owner), m_connectionName(QStringLiteral("kedo-dde-%1").arg(++connectionCount)) {}

TDdeClientConv::~TDdeClientConv() {
    // May block for up to kAnswerWaitMs while a linked server answers.
    CloseLink();
}

bool TDdeClientConv::connectOnce() {
    // The bus is looked up anew for every link, so that a conversation follows the session
    // it is opened in rather than the first one this process saw.
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty())
        return false;
    QDBusConnection bus = QDBusConnection(m_connectionName);
    if (!bus.isConnected()) {
        // connectToBus hands back an existing connection of the same name, even a dead one, so the
        // old entry has to go first.
        QDBusConnection::disconnectFromBus(m_connectionName);
        bus = QDBusConnection::connectToBus(address, m_connectionName);
    }
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        Dde::busName(m_service), Dde::objectPath(m_topic), QStringLiteral(KEDO_DDE_INTERFACE),
        QStringLiteral("Connect"));
    // The bus is not to start the service itself; that is left to startServer.
    call.setAutoStartService(false);
    const QDBusMessage reply = bus.call(call, QDBus::Block, Dde::kAnswerWaitMs);
    // An unowned name, an unknown topic and a timeout all come back as error messages, and so as
    // false. The connection stays open then, which SetLink relies on.
    return reply.type() == QDBusMessage::ReplyMessage;
}

bool TDdeClientConv::startServer() const {
    const QString name = ServiceApplication.isEmpty() ? m_service : ServiceApplication;
    // Beside the running program first (its own installation), then on PATH; a program name
    // given in capitals finds the host's lower-case file.
    QString program = Paths::findInFolder(Paths::executableFolder(), name);
    const QFileInfo beside(program);
    if (!(beside.isFile() && beside.isExecutable())) {
        program = QStandardPaths::findExecutable(name);
        if (program.isEmpty())
            program = QStandardPaths::findExecutable(name.toLower());
    }
    if (program.isEmpty())
        return false;
    // True means only that the process was started, not that it serves the topic yet; SetLink
    // waits for that.
    return QProcess::startDetached(program, {m_topic});
}

bool TDdeClientConv::SetLink(const QString& service, const QString& topic) {
    CloseLink();
    m_service = service;
    m_topic = topic;
    bool ok =
        !Dde::busName(service).isEmpty() && !Dde::objectPath(topic).isEmpty() && connectOnce();
    // A connection still open after the failed attempt shows that the bus is there and only the
    // server did not answer. Without a bus, starting the program would be pointless.
    if (!ok && !Dde::busName(service).isEmpty() && !Dde::objectPath(topic).isEmpty() &&
        QDBusConnection(m_connectionName).isConnected() && startServer()) {
        // Wait, bounded, for the started server to claim its name, then try once more.
        QDBusConnection bus(m_connectionName);
        QElapsedTimer waited;
        waited.start();
        // This blocks the calling thread and handles no events meanwhile. With 20 ms a round it
        // looks at most about 250 times in the 5000 ms; an invalid reply counts as not registered.
        while (waited.elapsed() < Dde::kStartWaitMs &&
               !bus.interface()->isServiceRegistered(Dde::busName(service)).value())
            QThread::msleep(20);
        ok = connectOnce();
    }
    if (!ok) {
        m_service.clear();
        m_topic.clear();
        // Closes the connection that connectOnce leaves open when the server does not answer.
        QDBusConnection::disconnectFromBus(m_connectionName);
    }
    m_linked = ok;
    return ok;
}

bool TDdeClientConv::ExecuteMacro(const QString& command, bool waitFlg) {
    if (!m_linked)
        return false;
    QDBusConnection bus(m_connectionName);
    QDBusMessage call = QDBusMessage::createMethodCall(
        Dde::busName(m_service), Dde::objectPath(m_topic), QStringLiteral(KEDO_DDE_INTERFACE),
        QStringLiteral("Execute"));
    call.setAutoStartService(false);
    call << command;
    // Waiting makes true mean that the server replied without an error; the wait here is the D-Bus
    // default, not one of the Dde constants.
    if (waitFlg)
        return bus.call(call, QDBus::Block).type() == QDBusMessage::ReplyMessage;
    return bus.send(call);
}

std::optional<QString> TDdeClientConv::RequestData(const QString& item) {
    if (!m_linked)
        return std::nullopt;
    QDBusConnection bus(m_connectionName);
    QDBusMessage call = QDBusMessage::createMethodCall(
        Dde::busName(m_service), Dde::objectPath(m_topic), QStringLiteral(KEDO_DDE_INTERFACE),
        QStringLiteral("Request"));
    call.setAutoStartService(false);
    call << item;
    const QDBusMessage reply = bus.call(call, QDBus::Block, Dde::kRequestTimeoutMs);
    // A missing item and a timeout look the same to the caller. An item whose data is an empty
    // string still counts as an answer.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply.arguments().constFirst().toString();
}

void TDdeClientConv::CloseLink() {
    if (m_linked) {
        // Executes are not waited for; this answer comes only after the server has handled
        // them, so nothing sent is lost when the program ends right after closing.
        QDBusConnection bus(m_connectionName);
        QDBusMessage call = QDBusMessage::createMethodCall(
            Dde::busName(m_service), Dde::objectPath(m_topic), QStringLiteral(KEDO_DDE_INTERFACE),
            QStringLiteral("Disconnect"));
        call.setAutoStartService(false);
        // The answer is not looked at: the link is closed here even when the server is gone or too
        // slow.
        bus.call(call, QDBus::Block, Dde::kAnswerWaitMs);
    }
    // A link whose bus has dropped is no longer connected, but its named entry still has to be
    // removed, hence the test of m_linked as well.
    if (m_linked || QDBusConnection(m_connectionName).isConnected())
        QDBusConnection::disconnectFromBus(m_connectionName);
    m_linked = false;
    m_service.clear();
    m_topic.clear();
}
