/*
 * Runs a private X desktop for one test: a virtual display, a window manager and a message bus
 * start as child processes in a temporary folder, and the tested programs run against them. The
 * constructor brings these parts up in a fixed order and leaves the reason of a failure in
 * m_error. From then on command-line tools send the input and look at the screen, and poll() turns
 * a single look into a wait. m_helpers owns the session's own processes, m_programs the tested
 * ones. Waits for a window to appear, for focus or for a file also end when a tested program has
 * crashed, so a test need not sit out its time.
 */
#include "Desktop.h"
#include "Keymap.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <sys/prctl.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace Desktop {

namespace {

// Every process of the session dies with the test process, even when it is killed.
void dieWithParent(QProcess& p) {
    // Runs in the child between fork and exec, where little more than plain system calls is
    // allowed; the setting outlasts the exec. The kernel sends the signal when the thread that
    // started the child ends, so start processes from a thread that lives as long as they are
    // needed.
    p.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

// Puts bytes on one line of a failure message: whatever is not printable ASCII becomes an escape,
// so the two bytes of a UTF-8 "é" read \xc3\xa9.
QString shortText(const QByteArray& bytes) {
    QString s;
    for (const char c : bytes) {
        // Where char is signed, bytes from 0x80 up would be negative; as unsigned they compare and
        // print as 0x80 to 0xff.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r')
            s += QStringLiteral("\\r");
        else if (c == '\n')
            s += QStringLiteral("\\n");
        else if (u < 0x20 || u >= 0x7f)
            s += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else
            s += QLatin1Char(c);
    }
    return s;
}

} // namespace

// Asks first and kills only after three seconds, so a process can finish what it writes. With the
// second wait this may take about six seconds.
void endProcess(QProcess& p) {
    if (p.state() == QProcess::NotRunning)
        return;
    p.terminate();
    if (!p.waitForFinished(3000)) {
        p.kill();
        p.waitForFinished(3000);
    }
}

// The condition is tried before the clock is read, so it runs at least once even when ms is 0, and
// the whole may overrun ms by one call and one sleep. No event loop runs here: a condition that
// watches a QProcess must let it catch up itself, as startDisplay() does with waitForReadyRead.
bool poll(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    for (;;) {
        if (done())
            return true;
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(kPollMs);
    }
}

QString describeBytes(const QByteArray& bytes) {
    constexpr qsizetype kShown = 80;
    // Up to 160 bytes are shown whole; from 161 on only the first and last 80, with the full size
    // in front.
    if (bytes.size() <= 2 * kShown)
        return QStringLiteral("%1 bytes \"%2\"").arg(bytes.size()).arg(shortText(bytes));
    // The two texts go in by one arg() call, so a "%3" among the file's own bytes is not taken for
    // a place to fill.
    return QStringLiteral("%1 bytes \"%2\" ... \"%3\"")
        .arg(bytes.size())
        .arg(shortText(bytes.left(kShown)), shortText(bytes.right(kShown)));
}

// ---- Session -------------------------------------------------------------------------------

QString Session::binDir() {
    // The variable points the tests at programs built elsewhere; set but empty, it counts as
    // unset.
    const QString dir = qEnvironmentVariable("KEDO_DESKTOP_BIN_DIR");
    return dir.isEmpty() ? QStringLiteral(KEDO_BIN_DIR) : dir;
}

// A failure leaves the object half started but fit to be destroyed. Whoever makes a Session must
// look at its start error before using it.
Session::Session() : m_root(QDir::tempPath() + QStringLiteral("/kedo-desktop-XXXXXX")) {
    if (!m_root.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    QDir root(m_root.path());
    for (const char* sub :
         {"home/.config", "home/.local/share", "home/.cache", "run", "files", "logs"})
        root.mkpath(QString::fromLatin1(sub));
    // XDG_RUNTIME_DIR must belong to its user alone (mode 0700) by the base directory
    // specification, and Qt warns of a wider one.
    QFile::setPermissions(runtimeDir(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Looked up before anything starts, so a missing tool is named here and does not show up later
    // as a wait that ran out. An absolute path is checked as it stands, without PATH.
    for (const char* needed : {"Xvfb", "openbox", "dbus-daemon", "dbus-send", "xdotool", "xwininfo",
                               "xprop", "xclip", "import", "gio", "xdg-open", "file",
                               // the session bus starts the accessibility bus with it
                               "/usr/libexec/at-spi-bus-launcher"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(needed)).isEmpty()) {
            m_error = QStringLiteral("%1 is not installed (scripts/deps.sh installs it)")
                          .arg(QString::fromLatin1(needed));
            return;
        }
    }
    // Each step needs the ones before it: the keys and the window manager need m_display, and the
    // bus gets DISPLAY in its environment to hand on to what it starts. The chain stops at the
    // first failure, whose m_error stays. It also fixes the order in m_helpers: Xvfb, openbox,
    // dbus-daemon.
    if (startDisplay() && bindKeys() && startWindowManager())
        startBus();
}

Session::~Session() {
    // The programs stop while display and bus still answer them; losing the display first would
    // end them as a broken connection does.
    for (auto& p : m_programs)
        p->stop();
    m_programs.clear();
    // The display goes last: the window manager and xclip end with it anyway.
    for (auto it = m_helpers.rbegin(); it != m_helpers.rend(); ++it)
        endProcess(**it);
}

// Cannot be taken back: the folder then outlives the session.
QString Session::keepFolder() {
    m_root.setAutoRemove(false);
    return m_root.path();
}

QString Session::home() const {
    return m_root.filePath(QStringLiteral("home"));
}

QString Session::runtimeDir() const {
    return m_root.filePath(QStringLiteral("run"));
}

// Only makes the path, not the file. The folder is also the working directory of programs started
// by start(), so a test can pass them the bare name.
QString Session::file(const QString& name) const {
    return m_root.filePath(QStringLiteral("files/") + name);
}

// Starts from nothing, not from the tester's own environment, so the theme, input method or
// session bus of the machine cannot change a result. HOME and the XDG folders lead into the
// temporary folder, where settings written by one test are gone for the next.
QProcessEnvironment Session::environment() const {
    QProcessEnvironment env;
    const QProcessEnvironment mine = QProcessEnvironment::systemEnvironment();
    for (const char* kept : {"PATH", "USER", "LOGNAME"})
        if (mine.contains(QString::fromLatin1(kept)))
            env.insert(QString::fromLatin1(kept), mine.value(QString::fromLatin1(kept)));
    env.insert(QStringLiteral("HOME"), home());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home() + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home() + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir());
    env.insert(QStringLiteral("TMPDIR"), m_root.path());
    env.insert(QStringLiteral("DISPLAY"), m_display);
    // Missing until startBus() has succeeded, so the display server and the window manager run
    // without it.
    if (!m_busAddress.isEmpty())
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    // Keeps the tools' output untranslated, which matters because geometry() and others search it
    // for English labels.
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    // Holds Qt programs to X11, where the tools can see them, whatever else the machine offers.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

// Standard error goes to a log, while standard output stays a pipe from which startDisplay() and
// startBus() read. The session keeps ownership; the returned pointer stays valid as m_helpers
// grows, since the list holds pointers. A process that did not start gives null and is not listed.
QProcess* Session::startHelper(const QString& program, const QStringList& args,
                               const QString& logName) {
    auto p = std::make_unique<QProcess>();
    dieWithParent(*p);
    p->setProcessEnvironment(environment());
    p->setStandardErrorFile(m_root.filePath(QStringLiteral("logs/") + logName));
    p->start(program, args);
    if (!p->waitForStarted(kWaitMs))
        return nullptr;
    m_helpers.push_back(std::move(p));
    return m_helpers.back().get();
}

bool Session::startDisplay() {
    // Xvfb writes the number of the display it found free to the descriptor named. It must not
    // reset when its last client leaves: a tool's short look at the display before the window
    // manager has connected would otherwise refuse the window manager's connection.
    QProcess* x = startHelper(QStringLiteral("Xvfb"),
                              {QStringLiteral("-displayfd"), QStringLiteral("1"),
                               QStringLiteral("-screen"), QStringLiteral("0"),
                               QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                               QStringLiteral("tcp"), QStringLiteral("-noreset")},
                              QStringLiteral("Xvfb.log"));
    QByteArray number;
    // The number may arrive in pieces, so it is gathered up to the line end: "9" and then "9\n" is
    // display 99, not 9. waitForReadyRead also lets the QProcess notice that Xvfb has ended, which
    // stops the wait early.
    const bool got = x && poll([&] {
                         x->waitForReadyRead(kPollMs);
                         number += x->readAllStandardOutput();
                         return number.contains('\n') || x->state() == QProcess::NotRunning;
                     });
    // The wait also succeeds when Xvfb has ended, so only the line end proves that a number came.
    if (!got || !number.contains('\n')) {
        m_error = QStringLiteral("Xvfb did not start: %1")
                      .arg(QString::fromLocal8Bit(readFile(m_root.filePath("logs/Xvfb.log"))));
        return false;
    }
    // "99\n" becomes ":99".
    m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    return true;
}

bool Session::bindKeys() {
    // Right after the display starts, before the window manager or any program connects: none
    // of them ever sees the map change.
    m_error = bindTypedCharacters(m_display);
    return m_error.isEmpty();
}

bool Session::startWindowManager() {
    if (!startHelper(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")},
                     QStringLiteral("openbox.log"))) {
        m_error = QStringLiteral("openbox did not start");
        return false;
    }
    // It has taken the screen once it announces itself on the root window, and is ready for
    // the first program's window once it has also published its desktops and client list: a
    // window that maps in between may be left unshown.
    const bool up = poll([this] {
        // xprop succeeds even when a property is missing and prints "not found" for it, so the
        // text decides: one missing property out of the four keeps the wait going.
        QByteArray out;
        return tool(QStringLiteral("xprop"),
                    {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK"),
                     QStringLiteral("_NET_CURRENT_DESKTOP"), QStringLiteral("_NET_CLIENT_LIST"),
                     QStringLiteral("_NET_WORKAREA")},
                    &out, 5000) &&
               out.contains("window id") && !out.contains("not found");
    });
    if (!up) {
        // The last helper is openbox, as the tool() calls in between add nothing to the list.
        QProcess& wm = *m_helpers.back();
        wm.waitForFinished(0); // takes note of an end that has happened
        m_error = QStringLiteral("openbox did not take over the display %1 (%2): %3")
                      .arg(m_display,
                           wm.state() == QProcess::NotRunning
                               ? QStringLiteral("it ended with status %1").arg(wm.exitCode())
                               : QStringLiteral("it runs"),
                           QString::fromLocal8Bit(
                               readFile(m_root.filePath(QStringLiteral("logs/openbox.log"))) +
                               readFile(m_root.filePath(QStringLiteral("logs/Xvfb.log")))));
    }
    return up;
}

bool Session::startBus() {
    // --nofork below keeps the daemon our own child, so that endProcess() reaches it.
    const QString socket = runtimeDir() + QStringLiteral("/bus");
    QProcess* bus = startHelper(QStringLiteral("dbus-daemon"),
                                {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                 QStringLiteral("--address=unix:path=") + socket,
                                 QStringLiteral("--print-address=1")},
                                QStringLiteral("dbus.log"));
    QByteArray address;
    // Same wait as for the display number. The printed address is used, not the one passed in,
    // because the daemon adds its guid to it.
    const bool got = bus && poll([&] {
                         bus->waitForReadyRead(kPollMs);
                         address += bus->readAllStandardOutput();
                         return address.contains('\n') || bus->state() == QProcess::NotRunning;
                     });
    if (!got || !address.contains('\n')) {
        m_error = QStringLiteral("dbus-daemon did not start");
        return false;
    }
    m_busAddress = QString::fromLatin1(address.trimmed());
    return true;
}

// Words to put before a command, meant for the launcher argument of start(). Empty for a user
// other than root, to whom the permission checks apply anyway.
QStringList Session::asOrdinaryUser() {
    if (::geteuid() != 0)
        return {};
    // Without these, root's file permission checks are an ordinary user's: a folder without
    // write permission takes no new file, a file without it takes no write, and only one's own
    // files change their mode and only to one's own groups.
    const QString dropped = QStringLiteral("-dac_override,-dac_read_search,-fowner,-fsetid,-chown");
    // Both sets have to lose them: when root executes a program, it regains what either the
    // inheritable or the bounding set still holds. The closing "--" keeps setpriv from reading the
    // program's arguments as its own.
    return {QStringLiteral("setpriv"), QStringLiteral("--inh-caps=") + dropped,
            QStringLiteral("--bounding-set=") + dropped, QStringLiteral("--")};
}

// A name without a slash is looked for in binDir(), one with a slash is taken as a path. The
// Program stays owned by the session, and the reference holds until the session ends, however many
// more are started.
Program& Session::start(const QString& program, const QStringList& args,
                        const QProcessEnvironment& extra, const QStringList& launcher) {
    const QString path =
        program.contains(QLatin1Char('/')) ? program : binDir() + QLatin1Char('/') + program;
    const QString name = QFileInfo(path).fileName();
    // The running number keeps the logs of repeated starts apart: kedo-1.log, then kedo-2.log.
    const QString log =
        m_root.filePath(QStringLiteral("logs/%1-%2.log").arg(name).arg(m_programs.size() + 1));
    auto prog = std::make_unique<Program>(name, log);
    QProcessEnvironment env = environment();
    // Comes after the session's own values, so a test can override them.
    for (const QString& k : extra.keys())
        env.insert(k, extra.value(k));
    QProcess& p = *prog->m_proc;
    dieWithParent(p);
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(m_root.filePath(QStringLiteral("files")));
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardOutputFile(log);
    // With the launcher {"env", "--chdir=/x"} the command is env --chdir=/x path args. Such
    // launchers replace themselves by the program, so the process watched here is the tested one.
    if (launcher.isEmpty())
        p.start(path, args);
    else
        p.start(launcher.constFirst(), launcher.mid(1) + QStringList{path} + args);
    p.waitForStarted(kWaitMs);
    m_programs.push_back(std::move(prog));
    return *m_programs.back();
}

// Runs a command to its end and is true only for a normal exit with 0. The limit ms holds for the
// start and for the run separately. out is also filled when the command ends with another status,
// but is left alone when it does not start or runs out of time.
bool Session::tool(const QString& program, const QStringList& args, QByteArray* out, int ms,
                   const QByteArray& input, const QString& workingDir) {
    QProcess p;
    dieWithParent(p);
    p.setProcessEnvironment(environment());
    if (!workingDir.isEmpty())
        p.setWorkingDirectory(workingDir);
    p.start(program, args);
    if (!p.waitForStarted(ms))
        return false;
    if (!input.isEmpty())
        p.write(input);
    // Takes effect once the input is written; a tool that reads its input to the end would
    // otherwise wait for more.
    p.closeWriteChannel();
    if (!p.waitForFinished(ms)) {
        p.kill();
        p.waitForFinished(1000);
        return false;
    }
    if (out)
        *out = p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// ---- Windows -------------------------------------------------------------------------------

std::vector<Window> Session::visibleWindows(const QString& regex, bool byClass) {
    QByteArray out;
    std::vector<Window> found;
    if (!tool(QStringLiteral("xdotool"),
              {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
               byClass ? QStringLiteral("--class") : QStringLiteral("--name"), regex},
              &out, 5000))
        return found; // xdotool fails when nothing matches
    // One decimal id a line. An empty line gives 0, which is no window's id in X, and is passed
    // over.
    for (const QByteArray& line : out.split('\n'))
        if (const unsigned long id = line.trimmed().toULong())
            found.push_back(Window{id});
    return found;
}

bool Session::anyCrashed() const {
    for (const auto& p : m_programs)
        if (p->crashed())
            return true;
    return false;
}

// Gives the first match, or a Window with id 0 when time runs out or a program crashes before one
// is seen; callers test it as a bool.
Window Session::waitForWindow(const QString& regex, int ms, bool byClass) {
    Window w;
    poll(
        [&] {
            const std::vector<Window> found = visibleWindows(regex, byClass);
            if (!found.empty())
                w = found.front();
            return w || anyCrashed();
        },
        ms);
    return w;
}

// A crash does not make this fail, since the display removes a dead program's windows; the crash
// is reported by TearDown().
bool Session::waitForNoWindow(const QString& regex, int ms) {
    return poll([&] { return visibleWindows(regex).empty(); }, ms);
}

QString Session::windowName(Window w) {
    QByteArray out;
    tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), QString::number(w.id)}, &out,
         5000);
    return QString::fromUtf8(out).trimmed();
}

// The place on the screen of the window itself, without the frame the window manager draws around
// it. An invalid rectangle when the window is gone.
QRect Session::geometry(Window w) {
    QByteArray out;
    if (!tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(w.id)}, &out,
              5000))
        return QRect();
    const auto field = [&out](const char* label) {
        // The minus sign allows for windows partly off the screen. Letter case counts, so "Width"
        // does not hit "Border width".
        const QRegularExpression re(QString::fromLatin1(label) + QStringLiteral(":\\s*(-?\\d+)"));
        return re.match(QString::fromLatin1(out)).captured(1).toInt();
    };
    return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                 field("Height"));
}

// Menus and similar windows set this flag to place themselves; popups() goes by the same one.
bool Session::bypassesWindowManager(Window w) {
    QByteArray out;
    return tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(w.id)}, &out,
                5000) &&
           out.contains("Override Redirect State: yes");
}

Window Session::focusedWindow() {
    QByteArray out;
    tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowfocus")}, &out, 5000);
    return Window{out.trimmed().toULong()};
}

// For failure messages: lists windows with a name, hidden ones too, since a window that exists but
// was never shown is a different failure from one never made.
QString Session::describeDisplay() {
    QStringList windows;
    QByteArray out;
    tool(QStringLiteral("xdotool"),
         {QStringLiteral("search"), QStringLiteral("--name"), QStringLiteral(".")}, &out, 5000);
    const std::vector<Window> visible = visibleWindows(QStringLiteral("."));
    for (const QByteArray& line : out.split('\n')) {
        const Window w{line.trimmed().toULong()};
        if (!w)
            continue;
        const bool shown = std::find(visible.begin(), visible.end(), w) != visible.end();
        windows << QStringLiteral("%1 \"%2\"%3")
                       .arg(w.id)
                       .arg(windowName(w), shown ? QString() : QStringLiteral(" (not shown)"));
    }
    // Index 1 is openbox by the constructor's order, so this needs a session whose window manager
    // has started. The wait of 0 ms below refreshes the state.
    QProcess& wm = *m_helpers.at(1);
    wm.waitForFinished(0);
    return QStringLiteral("windows: %1; focus on %2; openbox %3")
        .arg(windows.join(QStringLiteral(", ")))
        .arg(focusedWindow().id)
        .arg(wm.state() == QProcess::NotRunning ? QStringLiteral("ended") : QStringLiteral("runs"));
}

// Rectangles of the open menus and the like: direct children of the root window that bypass the
// window manager, are visible and are more than 30 pixels high. Lower ones are not reported. An
// empty list also stands for a failed connection.
std::vector<QRect> Session::popups() {
    std::vector<QRect> found;
    xcb_connection_t* c = xcb_connect(m_display.toLatin1().constData(), nullptr);
    // xcb_connect does not return null on failure, but a connection in error, which has to be
    // released too.
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return found;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const auto tree = std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)>(
        xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr), &std::free);
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        const int count = xcb_query_tree_children_length(tree.get());
        // All questions first, then all answers: one round trip for the whole screen.
        std::vector<xcb_get_window_attributes_cookie_t> attributes;
        // Filled in step with the other list, so index i in both belongs to children[i].
        std::vector<xcb_get_geometry_cookie_t> geometries;
        for (int i = 0; i < count; ++i) {
            attributes.push_back(xcb_get_window_attributes(c, children[i]));
            geometries.push_back(xcb_get_geometry(c, children[i]));
        }
        // Every question's answer is fetched. A window that closed since the list was made answers
        // with null and is skipped. The replies come from malloc, hence std::free.
        for (int i = 0; i < count; ++i) {
            const auto a = std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)>(
                xcb_get_window_attributes_reply(c, attributes[size_t(i)], nullptr), &std::free);
            const auto g = std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)>(
                xcb_get_geometry_reply(c, geometries[size_t(i)], nullptr), &std::free);
            if (a && g && a->override_redirect && a->map_state == XCB_MAP_STATE_VIEWABLE &&
                g->height > 30)
                found.push_back(QRect(g->x, g->y, g->width, g->height));
        }
    }
    xcb_disconnect(c);
    return found;
}

// Focus alone is not enough: an open menu takes the keys without having the focus, so they would
// not reach w. A crash ends the wait as if it had succeeded, and the second check turns that into
// false.
bool Session::waitForFocus(Window w, int ms) {
    return poll([&] { return (focusedWindow() == w && popups().empty()) || anyCrashed(); }, ms) &&
           !anyCrashed();
}

// ---- Input ---------------------------------------------------------------------------------

void Session::key(const QString& keys) {
    // Blanks separate presses and a plus joins keys held together: "ctrl+End Return" is two
    // presses. A failure is noted in the test, which goes on.
    QStringList args{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")};
    args += keys.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!tool(QStringLiteral("xdotool"), args))
        ADD_FAILURE() << "xdotool key " << keys.toStdString() << " failed";
}

void Session::type(const QString& text, int delayMs) {
    // The whole text is checked before the first key, so a character without a key leaves nothing
    // half typed. ASCII passes unchecked; others need a key bound by bindKeys().
    for (const QChar c : text) {
        if (c.unicode() >= 0x80 && !typedCharacters().contains(c)) {
            ADD_FAILURE() << "no key types U+" << std::hex << c.unicode()
                          << ": add it to the characters of tests/desktop/Keymap.cpp";
            return;
        }
    }
    // The "--" lets the text itself start with a dash.
    if (!tool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                          QString::number(delayMs), QStringLiteral("--"), text}))
        ADD_FAILURE() << "xdotool type " << text.toStdString() << " failed";
}

QPoint Session::pointer() {
    QByteArray out;
    tool(QStringLiteral("xdotool"), {QStringLiteral("getmouselocation"), QStringLiteral("--shell")},
         &out, 5000);
    const auto field = [&out](const char* name) {
        // The output is one NAME=value a line, "X=640" and "Y=512" giving (640, 512). Multiline
        // matching ties ^ and $ to each line instead of the whole output.
        const QRegularExpression re(QStringLiteral("^%1=(-?\\d+)$").arg(QLatin1String(name)),
                                    QRegularExpression::MultilineOption);
        return re.match(QString::fromLatin1(out)).captured(1).toInt();
    };
    return QPoint(field("X"), field("Y"));
}

void Session::moveMouse(QPoint to) {
    // --sync waits until the pointer has moved, so it must not be where it goes already.
    if (pointer() == to)
        return;
    if (!tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                                          QString::number(to.x()), QString::number(to.y())}))
        ADD_FAILURE() << "xdotool mousemove failed";
}

// Buttons are numbered as in X: 1 is the left, 3 the right.
void Session::click(QPoint at, int button) {
    moveMouse(at);
    if (!tool(QStringLiteral("xdotool"), {QStringLiteral("click"), QString::number(button)}))
        ADD_FAILURE() << "xdotool click failed";
}

// ---- Files ---------------------------------------------------------------------------------

QByteArray Session::readFile(const QString& path) {
    // A missing file and an empty one both give empty bytes; whoever must tell them apart asks for
    // existence as well, as waitForFile() does.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void Session::writeFile(const QString& path, const QByteArray& bytes) {
    // Replaces what the file held. The folder must exist already.
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
}

bool Session::waitForFile(const QString& path, const std::function<bool(const QByteArray&)>& ok,
                          QString* why, int ms) {
    // Existence is asked first, so a condition that accepts empty bytes is not met by a missing
    // file. A file caught half written fails the condition and is read again at the next look.
    const bool passed =
        poll([&] { return (QFileInfo::exists(path) && ok(readFile(path))) || anyCrashed(); }, ms);
    // A crash counts as failure even when the file is right.
    if (passed && !anyCrashed())
        return true;
    if (why) {
        *why = QFileInfo::exists(path)
                   ? path + QStringLiteral(" holds ") + describeBytes(readFile(path))
                   : path + QStringLiteral(" was never written");
        for (const auto& p : m_programs)
            if (p->crashed())
                *why += QStringLiteral("; ") + p->describe();
    }
    return false;
}

bool Session::waitForFile(const QString& path, const QByteArray& bytes, QString* why, int ms) {
    if (waitForFile(
            path, [&](const QByteArray& b) { return b == bytes; }, why, ms))
        return true;
    if (why) {
        *why += QStringLiteral(", expected ") + describeBytes(bytes);
        // Long texts that differ in their middle look alike from their ends.
        const QByteArray got = readFile(path);
        // Index of the first difference. If one text is the start of the other, it is the shorter
        // one's length and that side's excerpt is empty. It is reported for expected texts over
        // 160 bytes, the length from which describeBytes() leaves out the middle.
        qsizetype at = 0;
        while (at < got.size() && at < bytes.size() && got[at] == bytes[at])
            ++at;
        if (QFileInfo::exists(path) && bytes.size() > 160)
            *why += QStringLiteral("; they differ from byte %1: \"%2\" where \"%3\" was expected")
                        .arg(at)
                        .arg(shortText(got.mid(at, 24)), shortText(bytes.mid(at, 24)));
    }
    return false;
}

// ---- Screen and clipboard ------------------------------------------------------------------

QImage Session::screenshot() {
    // The whole screen, so window and pointer coordinates serve as pixel positions without
    // conversion. A null image on failure.
    QByteArray ppm;
    if (!tool(QStringLiteral("import"),
              {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("ppm:-")}, &ppm))
        return QImage();
    return QImage::fromData(ppm, "PPM").convertToFormat(QImage::Format_RGB32);
}

namespace {
QString selectionName(Selection s) {
    return s == Selection::Clipboard ? QStringLiteral("clipboard") : QStringLiteral("primary");
}
} // namespace

bool Session::hasOwner(Selection s) {
    // Asking for the list of types fails when nobody holds the selection.
    return tool(QStringLiteral("xclip"),
                {QStringLiteral("-o"), QStringLiteral("-selection"), selectionName(s),
                 QStringLiteral("-t"), QStringLiteral("TARGETS")},
                nullptr, 5000);
}

bool Session::offer(Selection s, const QByteArray& target, const QByteArray& bytes) {
    // The count grows with each helper started, so a later offer gets its own file: offer-3.bin,
    // then offer-4.bin. In X the selection's owner serves the data, so each xclip has to keep
    // running.
    const QString data = file(QStringLiteral("offer-%1.bin").arg(m_helpers.size()));
    writeFile(data, bytes);
    // -quiet keeps xclip in the foreground, as a child of ours that the session ends.
    if (!startHelper(QStringLiteral("xclip"),
                     {QStringLiteral("-quiet"), QStringLiteral("-selection"), selectionName(s),
                      QStringLiteral("-t"), QString::fromLatin1(target), QStringLiteral("-i"),
                      data},
                     QStringLiteral("xclip-%1.log").arg(m_helpers.size())))
        return false;
    // A started xclip does not own the selection yet, so the wait is for the target to be listed.
    // Comparing whole lines keeps "text/html" from matching a longer name that begins with it.
    return poll([&] {
        QByteArray targets;
        return tool(QStringLiteral("xclip"),
                    {QStringLiteral("-o"), QStringLiteral("-selection"), selectionName(s),
                     QStringLiteral("-t"), QStringLiteral("TARGETS")},
                    &targets, 5000) &&
               targets.split('\n').contains(target);
    });
}

// ---- Fixture -------------------------------------------------------------------------------

void DesktopTest::SetUp() {
    // After a failed assertion here the test's body is skipped, but TearDown() still runs.
    m_session = std::make_unique<Session>();
    ASSERT_TRUE(m_session->startError().isEmpty()) << m_session->startError().toStdString();
}

void DesktopTest::TearDown() {
    if (!m_session)
        return;
    // Comes before the question for failures, so that a crash nothing else noticed also keeps the
    // folder, and before the session ends the programs itself.
    for (const auto& p : m_session->programs())
        if (p->crashed())
            ADD_FAILURE() << p->describe().toStdString();
    if (HasFailure())
        std::cerr << "The test's files and logs stay in " << m_session->keepFolder().toStdString()
                  << '\n';
    // Ends the programs and helpers; the folder goes too unless keepFolder() was called above.
    m_session.reset();
}

} // namespace Desktop
