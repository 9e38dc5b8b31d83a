/*
 * Tries the installer's helpers on real files in temporary folders: expanding a compressed file,
 * telling folders from files, resolving a typed path, and drawing the banner. The expansion tests
 * make their own input: szdd() wraps plain bytes in the compressed format, writeAll() stores them,
 * expandError() runs the expansion and turns its exception into text, and readAll() fetches the
 * outcome. Tests share no files, so they can run in any order.
 */
#include "Errors.h"
#include "FormMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A failed ASSERT here ends this helper and not the test that called it, which goes on and fails
// at its later checks.
void writeAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

// The marker keeps a file that cannot be opened apart from an empty one.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The message ExpandFile raises, or "" when it raises nothing.
QString expandError(const QString& src, const QString& dst, bool executable = false) {
    // Any other exception passes through, and GoogleTest reports it as a failure of the test.
    try {
        ExpandFile(src, dst, executable);
    } catch (const EInOutError& e) {
        return e.message();
    }
    return QString();
}

// An SZDD file of literals only, for "compressed" data without a compressor.
QByteArray szdd(const QByteArray& data) {
    // The literal is split before the A because a hex escape takes every hex digit that follows:
    // "\x33A" would be read as one escape. The length is given as 10 so that the closing zero byte
    // is kept.
    QByteArray out("SZDD\x88\xF0\x27\x33"
                   "A\0",
                   10);
    const quint32 n = quint32(data.size());
    for (int i = 0; i < 4; ++i)
        out += char((n >> (8 * i)) & 0xff);
    for (int i = 0; i < data.size(); i += 8) {
        // Each group of up to eight bytes follows a control byte with one bit set per literal: a
        // full group gives 0xFF, a last group of three gives 0x07.
        out += char((1 << data.mid(i, 8).size()) - 1);
        out += data.mid(i, 8);
    }
    return out;
}

TEST(ExpandFile, ReportsEachFailureWithItsPath) {
    QTemporaryDir dir;
    const QString src = dir.filePath("kedo.ex_");
    const QString dst = dir.filePath("kedo.exe");
    const QByteArray program = "#!/bin/sh\necho the installed editor\n";
    writeAll(src, szdd(program));
    writeAll(dst, "the old program");

    EXPECT_EQ(expandError(dir.filePath("none.ex_"), dst),
              "Error opening source file \"" + dir.filePath("none.ex_") + "\"");
    EXPECT_EQ(expandError(src, dir.filePath("no/kedo.exe")),
              "Error opening destination file \"" + dir.filePath("no/kedo.exe") + "\"");
    // Thirty bytes are the 14 of the header, a control byte with 8 literals, and another with 6.
    // The header promises 36 bytes and 14 can be had, so the source opens and the failure comes
    // while copying.
    writeAll(dir.filePath("cut.ex_"), szdd(program).left(30));
    EXPECT_EQ(expandError(dir.filePath("cut.ex_"), dst),
              "Error copying file \"" + dir.filePath("cut.ex_") + "\"");
    // A failed expansion leaves the file that stood there, and nothing beside it.
    EXPECT_EQ(readAll(dst), QByteArray("the old program"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files),
              QStringList({"cut.ex_", "kedo.ex_", "kedo.exe"}));

    EXPECT_EQ(expandError(src, dst, true), QString());
    EXPECT_EQ(readAll(dst), program);
    EXPECT_TRUE(QFileInfo(dst).isExecutable());
    EXPECT_EQ(expandError(src, dir.filePath("kedo.hlp")), QString());
    EXPECT_FALSE(QFileInfo(dir.filePath("kedo.hlp")).isExecutable());
}

// The program file made runnable is the one written, never a file a link at its name points to.
TEST(ExpandFile, ALinkAtTheProgramsNameIsReplacedAndItsTargetLeftAsItWas) {
    // The link's target lies in a second folder, and its mode is set without execute rights, so
    // that a write or a change of mode through the link would show.
    QTemporaryDir dir, outside;
    const QString victim = outside.filePath("victim");
    writeAll(victim, "the victim's own bytes");
    ASSERT_TRUE(QFile::setPermissions(victim, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QByteArray program = "#!/bin/sh\necho the installed editor\n";
    writeAll(dir.filePath("kedo.ex_"), szdd(program));
    ASSERT_TRUE(QFile::link(victim, dir.filePath("kedo.exe")));

    EXPECT_EQ(expandError(dir.filePath("kedo.ex_"), dir.filePath("kedo.exe"), true), QString());
    EXPECT_FALSE(QFileInfo(dir.filePath("kedo.exe")).isSymLink());
    EXPECT_EQ(readAll(dir.filePath("kedo.exe")), program);
    EXPECT_TRUE(QFileInfo(dir.filePath("kedo.exe")).isExecutable());
    EXPECT_EQ(readAll(victim), QByteArray("the victim's own bytes"));
    EXPECT_FALSE(QFileInfo(victim).isExecutable());
}

TEST(IsDirectory, AnswersForFoldersOnly) {
    QTemporaryDir dir;
    writeAll(dir.filePath("file"), "x");
    // A trailing slash does not turn a file into a folder, and an empty path is no folder, though
    // QDir would take it for the current one.
    const std::pair<QString, bool> cases[] = {
        {dir.path(), true},
        {dir.path() + "/", true},
        {dir.filePath("file"), false},
        {dir.filePath("file") + "/", false},
        {dir.filePath("missing"), false},
        {"", false},
        {"/", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsDirectory(c.first), c.second) << c.first.toStdString();
}

TEST(HostPath, TildeMeansTheHomeFolder) {
    const QString home = QDir::homePath();
    // The tilde counts only at the start, alone or before a slash. "~kedo" stays as typed, unlike
    // in a shell, where it names another user's home.
    const std::pair<QString, QString> cases[] = {
        {"~/kedo", home + "/kedo"}, {"~", home},      {"~kedo", "~kedo"},
        {"/opt/~/k", "/opt/~/k"},   {"kedo", "kedo"}, {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HostPath(c.first), c.second) << c.first.toStdString();
    EXPECT_EQ(DefaultInstallPath(), home + "/kedo");
}

TEST(SetupBanner, IsA256ColourPictureOfItsDesignedSize) {
    const QImage banner = SetupBanner();
    EXPECT_EQ(banner.size(), QSize(280, 160));
    EXPECT_EQ(banner.format(), QImage::Format_Indexed8);
    EXPECT_LE(banner.colorCount(), 256);
    EXPECT_GT(banner.colorCount(), 16); // a picture, not a blank
}

} // namespace
