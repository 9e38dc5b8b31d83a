// Runs the tests inside a QApplication on the offscreen platform, with a kedo.INI and a state
// folder ($XDG_STATE_HOME) of their own.
#include "IniFile.h"
#include "TestIni.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QString& iniFile() {
    static QString file;
    return file;
}
} // namespace

QString processIniFile() {
    return iniFile();
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir stateFolder;
    qputenv("XDG_STATE_HOME", QFile::encodeName(stateFolder.path()));
    QTemporaryDir iniFolder;
    iniFile() = iniFolder.filePath(QStringLiteral("kedo.INI"));
    setIniFilePathForTesting(iniFile());
    return RUN_ALL_TESTS();
}
