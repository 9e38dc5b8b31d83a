// The six preferences as one value: read from and written to the INI file.
#include "Preferences.h"
#include "Errors.h"
#include "IniFile.h"

#include "TestFiles.h"
#include <QTemporaryDir>
#include <csignal>

#include <gtest/gtest.h>
#include <ostream>
#include <sys/resource.h>

// Writes the six values with Preferences::toSettings, reads them back with fromSettings, and tests
// both a complete write and one that fails part of the way. Loops reach the fields through
// kFields, and FileSizeLimit makes the write of a chosen key fail. PrintTo cuts GraphicEngine to
// 20 characters, which keeps failure messages short when that field holds the oversized value.
void PrintTo(const Preferences& v, std::ostream* os) {
    *os << '{' << v.TestEngine.toStdString() << " | " << v.TestHint.toStdString() << " | "
        << v.GraphicEngine.left(20).toStdString() << " | " << v.GraphicHint.toStdString() << " | "
        << v.ViewerEngine.toStdString() << " | " << v.ViewerHint.toStdString() << '}';
}

namespace {

// Kept in the order in which the keys are written: the second test takes the fields before the
// failing one as written.
QString Preferences::*const kFields[] = {&Preferences::TestEngine,    &Preferences::TestHint,
                                         &Preferences::GraphicEngine, &Preferences::GraphicHint,
                                         &Preferences::ViewerEngine,  &Preferences::ViewerHint};

// While it lives, no file of this process grows past limit bytes (root is held to it too).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        rlimit small = m_saved;
        // Only the soft limit is lowered, so the destructor can raise it again without special
        // rights.
        small.rlim_cur = limit;
        // Growing a file past the limit raises SIGXFSZ, which by default ends the process.
        // Ignored, it lets the write fail with an error instead.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        m_set = setrlimit(RLIMIT_FSIZE, &small) == 0;
    }
    ~FileSizeLimit() {
        // The limit is lifted before the signal handler returns, so the signal is never deadly
        // while the limit holds.
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    bool set() const { return m_set; }

private:
    rlimit m_saved{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_set = false;
};

TEST(Viewers, WrittenInKeyOrderAndReadBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    IniFile ini(dir.filePath(QStringLiteral("kedo.INI")));
    EXPECT_EQ(Preferences::fromSettings(ini), Preferences()) << "no file: all empty";

    const Preferences values{QStringLiteral("/usr/bin/firefox"), QStringLiteral("Firefox"),
                             QStringLiteral("/usr/bin/gimp"),    QString(),
                             QStringLiteral("/usr/bin/eog"),     QStringLiteral("Eye of GNOME")};
    Preferences inForce;
    values.toSettings(ini, inForce);
    EXPECT_EQ(inForce, values);
    EXPECT_EQ(readAll(ini.path()),
              QByteArray("[PREFERENCES]\nTestEngine=/usr/bin/firefox\nTestHint=Firefox\n"
                         "GraphicEngine=/usr/bin/gimp\nGraphicHint=\nViewerEngine=/usr/bin/eog\n"
                         "ViewerHint=Eye of GNOME\n"));
    EXPECT_EQ(Preferences::fromSettings(ini), values);

    // Each field is a key of its own.
    for (QString Preferences::*field : kFields) {
        // Starts from values on each pass, so the field changed in the pass before has to be
        // written back as well.
        Preferences one = values;
        one.*field = QStringLiteral("changed");
        one.toSettings(ini, inForce);
        EXPECT_EQ(Preferences::fromSettings(ini), one);
        // Fails if the comparison leaves this field out, in which case the check above would prove
        // nothing about it.
        EXPECT_NE(one, values);
    }
}

TEST(Viewers, AKeyThatCannotBeWrittenStopsTheWriteThere) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Preferences old{"old1", "old2", "old3", "old4", "old5", "old6"};
    for (int failing = 0; failing < 6; ++failing) {
        SCOPED_TRACE(failing);
        IniFile ini(dir.filePath(QStringLiteral("kedo%1.INI").arg(failing)));
        Preferences inForce;
        old.toSettings(ini, inForce);
        ASSERT_EQ(inForce, old);

        // Short values keep the file far below 8192 bytes, so only the field replaced next, with
        // 65536 characters, can hit the limit.
        Preferences chosen{"new1", "new2", "new3", "new4", "new5", "new6"};
        // Too long for the file-size limit below: this key's write fails.
        chosen.*kFields[failing] = QString(64 * 1024, QLatin1Char('x'));
        QString error;
        {
            // The block ends the limit before the file is read and before the next pass writes its
            // old values.
            const FileSizeLimit limit(8192);
            ASSERT_TRUE(limit.set());
            try {
                chosen.toSettings(ini, inForce);
            } catch (const EIniFileError& e) {
                error = e.message();
            }
        }
        EXPECT_EQ(error, QStringLiteral("Unable to write to ") + ini.path());
        Preferences expected = old;
        // With failing at 2, fields 0 and 1 are new and 2 to 5 still old; with 0, nothing has
        // changed.
        for (int i = 0; i < failing; ++i)
            expected.*kFields[i] = chosen.*kFields[i];
        EXPECT_EQ(inForce, expected) << "in force: the keys before the failing one";
        EXPECT_EQ(Preferences::fromSettings(ini), expected) << "in the file: the same";
    }
}

} // namespace
