// cmake --install into a prefix of the test's own: the programs, the help file beside the
// editor, and the desktop entry, icon and metainfo, each validated by the desktop's own tools.
#include "TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

struct Outcome {
    int exitCode = -1;
    QString output; // stdout and stderr together
};

Outcome run(const QString& program, const QStringList& args,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAll())};
}

Outcome install(const QString& prefix, const QString& destDir = QString()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (destDir.isEmpty())
        env.remove(QStringLiteral("DESTDIR"));
    else
        env.insert(QStringLiteral("DESTDIR"), destDir);
    return run(QStringLiteral(KEDO_CMAKE_COMMAND),
               {QStringLiteral("--install"), QStringLiteral(KEDO_BUILD_DIR),
                QStringLiteral("--prefix"), prefix},
               env);
}

// The value of key in the [Desktop Entry] group, as the file holds it.
QString desktopValue(const QString& file, const QString& key) {
    bool inGroup = false;
    for (const QByteArray& line : readAll(file).split('\n')) {
        if (line.startsWith('['))
            inGroup = line == "[Desktop Entry]";
        else if (inGroup && line.startsWith((key + QLatin1Char('=')).toUtf8()))
            return QString::fromUtf8(line.mid(key.size() + 1));
    }
    return QStringLiteral("<no ") + key + QLatin1Char('>');
}

// The program an Exec value starts: its first argument, unquoted as the Desktop Entry
// Specification says (after the file's own escaping of backslashes).
QString execProgram(QString exec) {
    exec.replace(QLatin1String("\\\\"), QLatin1String("\\"));
    if (!exec.startsWith(QLatin1Char('"')))
        return exec.section(QLatin1Char(' '), 0, 0);
    QString out;
    for (int i = 1; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (c == QLatin1Char('"'))
            return out;
        if (c == QLatin1Char('\\') && i + 1 < exec.size())
            out += exec.at(++i);
        else
            out += c;
    }
    return QStringLiteral("<unterminated>");
}

// The texts of every element named name, in document order.
QStringList elementTexts(const QString& file, const QString& name, QString* error) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + file;
        return {};
    }
    QXmlStreamReader xml(&f);
    QStringList texts;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == name)
            texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
    }
    if (xml.hasError())
        *error = xml.errorString();
    return texts;
}

QString requireTool(const char* name) {
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    EXPECT_FALSE(path.isEmpty()) << name << " is not installed (scripts/deps.sh installs it)";
    return path;
}

const char* const kPrograms[] = {"kedo", "kedo-check", "setup", "progman"};

TEST(InstallTree, IntoAPrefixWithABlankInItsName) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString prefix = dir.filePath(QStringLiteral("my prefix"));
    const Outcome r = install(prefix);
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();

    const QString bin = prefix + QStringLiteral("/bin/");
    for (const char* program : kPrograms) {
        const QFileInfo fi(bin + QString::fromLatin1(program));
        EXPECT_TRUE(fi.isFile() && fi.isExecutable()) << program;
    }
    // The editor looks for its help beside itself.
    EXPECT_EQ(readAll(bin + QStringLiteral("kedo.hlp")),
              readAll(QStringLiteral(KEDO_BIN_DIR "/kedo.hlp")));
    EXPECT_NE(readAll(bin + QStringLiteral("kedo.hlp")), QByteArray("<missing>"));

    const QString share = prefix + QStringLiteral("/share/");
    const QString entry = share + QStringLiteral("applications/org.kedo.Kedo.desktop");
    const QString icon = share + QStringLiteral("icons/hicolor/scalable/apps/org.kedo.Kedo.svg");
    const QString metainfo = share + QStringLiteral("metainfo/org.kedo.Kedo.metainfo.xml");

    // The entry starts the installed editor by its full path with the files to open (%F, the
    // one field code), and is offered for HTML pages; nothing makes it their default.
    const QString exec = desktopValue(entry, QStringLiteral("Exec"));
    EXPECT_EQ(exec, QStringLiteral("\"") + bin + QStringLiteral("kedo\" %F"));
    EXPECT_EQ(execProgram(exec), bin + QStringLiteral("kedo"));
    EXPECT_EQ(exec.count(QLatin1Char('%')), 1) << exec.toStdString();
    EXPECT_EQ(desktopValue(entry, QStringLiteral("MimeType")), QStringLiteral("text/html;"));
    QDirIterator all(prefix, QDir::Files, QDirIterator::Subdirectories);
    while (all.hasNext())
        EXPECT_FALSE(all.next().endsWith(QLatin1String("mimeapps.list"))) << "a default claimed";
    EXPECT_EQ(desktopValue(entry, QStringLiteral("Type")), QStringLiteral("Application"));
    for (const char* key : {"Name", "GenericName", "Comment", "Categories"})
        EXPECT_FALSE(desktopValue(entry, QString::fromLatin1(key)).startsWith(QLatin1Char('<')))
            << key;
    EXPECT_EQ(desktopValue(entry, QStringLiteral("Icon")), QFileInfo(icon).completeBaseName());

    const QString validateDesktop = requireTool("desktop-file-validate");
    if (!validateDesktop.isEmpty()) {
        const Outcome v = run(validateDesktop, {entry});
        EXPECT_EQ(v.exitCode, 0) << v.output.toStdString();
        EXPECT_EQ(v.output, QString()) << "no warnings either";
    }
    const QString appstream = requireTool("appstreamcli");
    if (!appstream.isEmpty()) {
        const Outcome v = run(appstream, {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                          QStringLiteral("--no-color"), metainfo});
        EXPECT_EQ(v.exitCode, 0) << v.output.toStdString();
        EXPECT_FALSE(v.output.contains(QLatin1String("W:")) ||
                     v.output.contains(QLatin1String("E:")))
            << v.output.toStdString();
    }

    // The metainfo names the entry and the program that are installed, under one id.
    QString error;
    EXPECT_EQ(elementTexts(metainfo, QStringLiteral("id"), &error),
              QStringList{QStringLiteral("org.kedo.Kedo")});
    EXPECT_EQ(elementTexts(metainfo, QStringLiteral("launchable"), &error),
              QStringList{QFileInfo(entry).fileName()});
    EXPECT_EQ(elementTexts(metainfo, QStringLiteral("binary"), &error),
              QStringList{QStringLiteral("kedo")});
    EXPECT_EQ(elementTexts(metainfo, QStringLiteral("project_license"), &error),
              QStringList{QStringLiteral("GPL-3.0-or-later")});
    EXPECT_EQ(error, QString());

    // The icon is well-formed SVG of its own size.
    QFile svg(icon);
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    ASSERT_TRUE(xml.readNextStartElement());
    EXPECT_EQ(xml.name(), QLatin1String("svg"));
    EXPECT_FALSE(xml.attributes().value(QLatin1String("viewBox")).isEmpty());
    while (!xml.atEnd())
        xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
}

TEST(InstallTree, UnderDestDirTheEntryNamesThePrefix) {
    // As a package is built: the files go below DESTDIR, the entry names the final place.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Outcome r = install(QStringLiteral("/usr"), dir.path());
    ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    const QString usr = dir.path() + QStringLiteral("/usr");
    for (const char* program : kPrograms)
        EXPECT_TRUE(
            QFileInfo(usr + QStringLiteral("/bin/") + QString::fromLatin1(program)).isFile())
            << program;
    EXPECT_TRUE(QFileInfo::exists(usr + QStringLiteral("/bin/kedo.hlp")));
    EXPECT_EQ(desktopValue(usr + QStringLiteral("/share/applications/org.kedo.Kedo.desktop"),
                           QStringLiteral("Exec")),
              QStringLiteral("/usr/bin/kedo %F"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("usr")})
        << "nothing outside the prefix";
}

} // namespace
