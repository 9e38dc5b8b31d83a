// The real-desktop tier: the built programs run on an X display of their own, under a window
// manager, and are driven by real X input. What offscreen tests cannot see lives here: the
// keyboard focus, the X clipboard and primary selection, the window manager's activation, the
// palette of a real platform theme. A test judges only what a user could check: the bytes a
// program wrote, its exit status, the windows it shows, the pixels on the screen.
//
// One Session per test (the fixture DesktopTest makes it), and with it:
//   - an Xvfb display of its own (Xvfb -displayfd picks a free number; the screen is always
//     1280 x 1024 x 24), with openbox as the window manager, running before any program maps;
//   - a private session bus (dbus-daemon --session);
//   - a temporary folder holding the test's files (file()), a temporary HOME with its XDG
//     folders, and an XDG_RUNTIME_DIR of mode 0700 (the editor's single-instance socket lives
//     there, so parallel tests never swallow each other's start).
// Every process it starts dies with the test process, and all of them are ended, by their own
// process id, when the Session goes. After a failed test the folder stays, with the logs of
// every program in logs/, and the failure message says where.
//
// Programs: start("kedo") runs a program of the build's bin folder (KEDO_DESKTOP_BIN_DIR in
// the environment names another one, e.g. an older build to show that a test fails there) with
// environment(): nothing of the caller's desktop, QT_QPA_PLATFORM=xcb, LANG=C.UTF-8, plus what
// the call adds. waitForExit() gives the exit status; a program killed by a signal (a crash:
// 139 for a segmentation fault) fails the test with its name, the signal and the end of its
// output, whether or not the test waits for it. A launcher put before the program runs it in
// another way: asOrdinaryUser() gives it the file permissions of an ordinary user.
//
// Windows are X windows named by id. waitForWindow() polls for a visible window whose name
// (or class, with byClass) matches a regular expression (xdotool's: POSIX extended, letter
// case ignored); waitForFocus() polls until the keyboard focus is on a window and no popup
// holds the keyboard, which is what a test must wait for before it types into a window that
// has just appeared or come back. A popup (a menu, a drop-down, a field's list of completions)
// grabs the keyboard while it is shown: the window manager may already have given the focus
// to the window below (its dialog is gone) while the program has yet to close the popup, and
// a key typed then goes to the popup and is lost.
// Every wait polls its condition every few milliseconds up to a generous time-out (kWaitMs),
// so a loaded machine makes a test slower, not wrong; no wait is a fixed sleep.
//
// Input goes through the X server's XTEST extension (xdotool), exactly as a user's: key() takes
// xdotool key names ("ctrl+v", "Return", "alt+f"), type() types text, click() moves the
// pointer to a point of the screen and clicks there. The keyboard has a key for every
// character type() takes (ASCII and Keymap.h's), bound before any program starts.
//
// Files: waitForFile() polls until a file holds exactly the given bytes (or bytes that pass a
// check), and reports what it holds otherwise. Screen: screenshot() grabs the whole screen
// (ImageMagick's import). Clipboard: hasOwner() tells whether anyone holds the clipboard or the
// primary selection (a fresh display has no owner); offer() makes xclip hold one with data of a
// given type.
#pragma once

#include "Contrast.h"

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QProcess;

namespace Desktop {

// How long a wait for something that normally takes a tenth of a second may take.
constexpr int kWaitMs = 20000;
// How often a wait looks again. Each look at the display starts an X tool: often enough to be
// quick, seldom enough not to load a busy machine.
constexpr int kPollMs = 40;

// Polls done every kPollMs until it holds (true) or ms have passed (false).
bool poll(const std::function<bool()>& done, int ms = kWaitMs);

// Ends p with SIGTERM, then SIGKILL when it does not end within a few seconds.
void endProcess(QProcess& p);

// An X window by its id; 0 is none.
struct Window {
    unsigned long id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const Window& o) const { return id == o.id; }
    bool operator!=(const Window& o) const { return id != o.id; }
};

enum class Selection { Clipboard, Primary };

// A program started by the session.
class Program {
public:
    Program(QString name, QString logPath);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const QString& name() const { return m_name; }
    qint64 pid() const;
    bool running() const;
    // The exit status once it ended (128 + the signal's number when a signal ended it), or
    // nothing when it is still running after ms.
    std::optional<int> waitForExit(int ms = kWaitMs);
    // A signal that the harness did not send ended the program.
    bool crashed() const;
    // "kedo ended with exit status 3" / "kedo crashed: signal 11 (exit status 139)", and the
    // end of what it printed.
    QString describe() const;
    // What it printed so far (standard output and error together).
    QByteArray output() const;
    // Ends it with SIGTERM, then SIGKILL; not counted as a crash.
    void stop();
    // Sends it sig (a test's own way to end it: kill -TERM, kill -SEGV); an end by that signal
    // is then not counted as a crash.
    void sendSignal(int sig);

private:
    friend class Session;
    QString m_name;
    QString m_log;
    std::unique_ptr<QProcess> m_proc;
    bool m_stopping = false;
    int m_signalSent = 0;
};

class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Empty once display, window manager and bus run; otherwise what did not start.
    QString startError() const { return m_error; }
    // Leaves the test's folder (its files, home and every program's log) in place, for a look
    // after a failure; returns where it is.
    QString keepFolder();

    QString display() const { return m_display; } // ":7"
    QString home() const;
    QString runtimeDir() const;
    // A path in the test's own folder (outside HOME), for the files a test writes and reads.
    QString file(const QString& name) const;
    // The bin folder of the programs under test.
    static QString binDir();

    // The environment every program of the session starts with.
    QProcessEnvironment environment() const;

    // Starts program (a name in binDir(), or a path) with args; extra adds to or replaces
    // variables of environment(). A launcher (a command and its arguments) runs the program
    // in its stead and hands over its own process, so the exit status seen stays the
    // program's. The session owns the result.
    Program& start(const QString& program, const QStringList& args = {},
                   const QProcessEnvironment& extra = QProcessEnvironment(),
                   const QStringList& launcher = {});
    // A launcher under which a program meets the file permissions an ordinary user meets:
    // run as root, setpriv drops the capabilities that let root pass by the permissions and
    // owners of files (write any file, create files in any folder, give files away), while the
    // program keeps its user, home and display; run as anyone else, nothing is needed.
    static QStringList asOrdinaryUser();
    const std::vector<std::unique_ptr<Program>>& programs() const { return m_programs; }
    // A program of the session crashed; every wait below gives up at once when one has.
    bool anyCrashed() const;

    // Windows. The regular expression is matched against the window's name, or its class.
    Window waitForWindow(const QString& regex, int ms = kWaitMs, bool byClass = false);
    std::vector<Window> visibleWindows(const QString& regex, bool byClass = false);
    bool waitForNoWindow(const QString& regex, int ms = kWaitMs);
    QString windowName(Window w);
    // The window's place on the screen, without the window manager's frame.
    QRect geometry(Window w);
    // Menus and tooltips bypass the window manager (override-redirect); dialogs do not.
    bool bypassesWindowManager(Window w);
    Window focusedWindow();
    // Keys typed now reach w: it has the focus and no popup is shown (popups()).
    bool waitForFocus(Window w, int ms = kWaitMs);
    // The places of the popups shown now, of every program: the windows that bypass the
    // window manager and are taller than a tooltip (a line of text), which holds no keyboard.
    std::vector<QRect> popups();
    // For failure messages: the named windows with their state, where the focus is, and
    // whether the window manager still runs.
    QString describeDisplay();

    // Input.
    void key(const QString& keys);
    // Types text a key every delayMs milliseconds (30 unless told: a fast typist's keys come
    // 3 ms apart).
    void type(const QString& text, int delayMs = 30);
    void click(QPoint at, int button = 1);
    void moveMouse(QPoint to);
    QPoint pointer();

    // Files.
    static QByteArray readFile(const QString& path);
    static void writeFile(const QString& path, const QByteArray& bytes);
    // True once path holds exactly bytes; otherwise a readable account goes to *why.
    bool waitForFile(const QString& path, const QByteArray& bytes, QString* why, int ms = kWaitMs);
    // True once path exists and its bytes pass ok; otherwise *why tells what it holds.
    bool waitForFile(const QString& path, const std::function<bool(const QByteArray&)>& ok,
                     QString* why, int ms = kWaitMs);

    // The whole screen as it is now.
    QImage screenshot();

    // Clipboard and primary selection.
    bool hasOwner(Selection s);
    // xclip holds the selection with bytes as type target (for example "UTF8_STRING",
    // "text/uri-list", "image/png") until the session ends or someone else takes it. False when
    // xclip did not get it.
    bool offer(Selection s, const QByteArray& target, const QByteArray& bytes);

    // Runs an X client tool of the session, in workingDir when one is given (else in the
    // test's own); false when it failed or did not end within ms.
    bool tool(const QString& program, const QStringList& args, QByteArray* out = nullptr,
              int ms = kWaitMs, const QByteArray& input = QByteArray(),
              const QString& workingDir = QString());

private:
    bool startDisplay();
    bool bindKeys();
    bool startWindowManager();
    bool startBus();
    QProcess* startHelper(const QString& program, const QStringList& args, const QString& logName);

    QTemporaryDir m_root;
    QString m_error;
    QString m_display;
    QString m_busAddress;
    std::vector<std::unique_ptr<QProcess>> m_helpers; // display, window manager, bus, xclip
    std::vector<std::unique_ptr<Program>> m_programs;
};

// A Session for each test; a program that crashed fails the test.
class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The session is made in SetUp, so that a failure to start it fails the test cleanly.
    Session& session() { return *m_session; }

private:
    std::unique_ptr<Session> m_session;
};

using ::contrastRatio;

// A short readable account of bytes: their length and, for a long run, its start and end.
QString describeBytes(const QByteArray& bytes);

} // namespace Desktop
