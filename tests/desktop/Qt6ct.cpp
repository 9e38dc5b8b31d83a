/*
 * Points qt6ct at a colour scheme through a qt6ct.conf under the session's home, and builds the
 * one-variable environment that selects that platform theme.
 */
#include "Qt6ct.h"

#include <QDir>
#include <QFile>
#include <cstdio>

const Scheme kLightScheme{"Light", "/usr/share/qt6ct/colors/airy.conf", false};
const Scheme kDarkScheme{"Dark", "/usr/share/qt6ct/colors/darker.conf", true};

void chooseScheme(Desktop::Session& session, const Scheme& s) {
    const QString dir = session.home() + QStringLiteral("/.config/qt6ct");
    QDir().mkpath(dir);
    const QString conf = dir + QStringLiteral("/qt6ct.conf");
    Desktop::Session::writeFile(conf + QStringLiteral(".new"),
                                QByteArray("[Appearance]\ncolor_scheme_path=") + s.file +
                                    "\ncustom_palette=true\nstyle=Fusion\n");
    // ::rename replaces the conf an earlier call left, where QFile::rename would refuse to
    // overwrite it. A failed assertion returns from this function only; the calling test runs on.
    ASSERT_EQ(::rename(QFile::encodeName(conf + QStringLiteral(".new")).constData(),
                       QFile::encodeName(conf).constData()),
              0);
}

QProcessEnvironment qt6ctTheme() {
    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_QPA_PLATFORMTHEME"), QStringLiteral("qt6ct"));
    return env;
}
