// What a screen reader sees of a program: the accessibility tree of the application named on the
// command line (letter case ignored), as the desktop's accessibility bus (AT-SPI) hands it out.
// It asks the session bus for the accessibility bus, and the registry there for the
// applications, then walks the named one's tree and prints a line for each object:
//
//   depth <TAB> role <TAB> x y width height <TAB> showing|hidden[ active] <TAB> name
//
// the extents in screen coordinates; "active" for the window that is the active one. Exit status 0
// when the application was found, 2 when the accessibility bus or the application is not there
// (yet), 1 for a wrong command line.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QRect>
#include <QTextStream>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int kCallMs = 5000;
// Far deeper than any window's tree; it stops a loop in a broken tree.
constexpr int kMaxDepth = 40;
// The state bits of the active window, and of an object that is on the screen now.
constexpr unsigned kStateActive = 1;
constexpr unsigned kStateShowing = 25;

const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");

using Ref = std::pair<QString, QString>; // bus name, object path

std::optional<QDBusMessage> call(const QDBusConnection& bus, const Ref& at,
                                 const QString& interface, const QString& method,
                                 const QVariantList& args = {}) {
    QDBusMessage m = QDBusMessage::createMethodCall(at.first, at.second, interface, method);
    m.setArguments(args);
    const QDBusMessage reply = bus.call(m, QDBus::Block, kCallMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return reply;
}

QString name(const QDBusConnection& bus, const Ref& at) {
    const auto r = call(bus, at, QStringLiteral("org.freedesktop.DBus.Properties"),
                        QStringLiteral("Get"), {kAccessible, QStringLiteral("Name")});
    if (!r)
        return QString();
    const QVariant v = r->arguments().constFirst();
    return v.canConvert<QDBusVariant>() ? v.value<QDBusVariant>().variant().toString()
                                        : v.toString();
}

QString role(const QDBusConnection& bus, const Ref& at) {
    const auto r = call(bus, at, kAccessible, QStringLiteral("GetRoleName"));
    return r ? r->arguments().constFirst().toString() : QStringLiteral("?");
}

std::vector<Ref> children(const QDBusConnection& bus, const Ref& at) {
    std::vector<Ref> found;
    const auto r = call(bus, at, kAccessible, QStringLiteral("GetChildren"));
    if (!r)
        return found;
    const QDBusArgument arg = r->arguments().constFirst().value<QDBusArgument>();
    arg.beginArray();
    while (!arg.atEnd()) {
        QString service;
        QDBusObjectPath path;
        arg.beginStructure();
        arg >> service >> path;
        arg.endStructure();
        found.emplace_back(service, path.path());
    }
    arg.endArray();
    return found;
}

QRect extents(const QDBusConnection& bus, const Ref& at) {
    const auto r = call(bus, at, QStringLiteral("org.a11y.atspi.Component"),
                        QStringLiteral("GetExtents"), {QVariant::fromValue(uint(0))});
    if (!r)
        return QRect();
    const QDBusArgument arg = r->arguments().constFirst().value<QDBusArgument>();
    int x = 0, y = 0, w = 0, h = 0;
    arg.beginStructure();
    arg >> x >> y >> w >> h;
    arg.endStructure();
    return QRect(x, y, w, h);
}

// The first word of the object's states.
uint states(const QDBusConnection& bus, const Ref& at) {
    const auto r = call(bus, at, kAccessible, QStringLiteral("GetState"));
    if (!r)
        return 0;
    const QDBusArgument arg = r->arguments().constFirst().value<QDBusArgument>();
    std::vector<uint> words;
    arg.beginArray();
    while (!arg.atEnd()) {
        uint w = 0;
        arg >> w;
        words.push_back(w);
    }
    arg.endArray();
    return words.empty() ? 0 : words[0];
}

void dump(const QDBusConnection& bus, const Ref& at, int depth, QTextStream& out) {
    const QRect r = extents(bus, at);
    QString text = name(bus, at);
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\t'), QLatin1Char(' '));
    const uint state = states(bus, at);
    out << depth << '\t' << role(bus, at) << '\t' << r.x() << ' ' << r.y() << ' ' << r.width()
        << ' ' << r.height() << '\t' << ((state & (1u << kStateShowing)) ? "showing" : "hidden")
        << ((state & (1u << kStateActive)) ? " active" : "") << '\t' << text << '\n';
    if (depth >= kMaxDepth)
        return;
    for (const Ref& child : children(bus, at))
        dump(bus, child, depth + 1, out);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fputs("usage: atspidump APPLICATION-NAME\n", stderr);
        return 1;
    }
    const auto address = call(QDBusConnection::sessionBus(),
                              {QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus")},
                              QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
    if (!address) {
        std::fputs("no accessibility bus\n", stderr);
        return 2;
    }
    const QDBusConnection bus = QDBusConnection::connectToBus(
        address->arguments().constFirst().toString(), QStringLiteral("a11y"));
    if (!bus.isConnected()) {
        std::fputs("cannot connect to the accessibility bus\n", stderr);
        return 2;
    }
    const Ref registry{QStringLiteral("org.a11y.atspi.Registry"),
                       QStringLiteral("/org/a11y/atspi/accessible/root")};
    QTextStream out(stdout);
    for (const Ref& application : children(bus, registry)) {
        if (name(bus, application).compare(args.at(1), Qt::CaseInsensitive) == 0) {
            dump(bus, application, 0, out);
            return 0;
        }
    }
    std::fputs("no such application on the accessibility bus\n", stderr);
    return 2;
}
