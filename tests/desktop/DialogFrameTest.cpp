// The dialogs on the real desktop: a dialog of one size asks the window manager for a title and
// a close button only, and Edit > Font opens at the page's font, so that OK without a change
// leaves the page as it was drawn.
#include "KedoDesktop.h"

#include <QRegularExpression>

using Desktop::Session;

namespace {

// The X property of w as xprop prints it, after its "=".
QString property(Session& session, Desktop::Window w, const QString& name) {
    QByteArray out;
    if (!session.tool(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(w.id), name},
                      &out))
        return QString();
    const QString text = QString::fromUtf8(out).trimmed();
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    return eq < 0 ? QString() : text.mid(eq + 1).trimmed();
}

} // namespace

using DialogFrame = KedoTest;

TEST_F(DialogFrame, AFixedDialogAsksForNoMinimiseMaximiseOrResize) {
    startKedo();
    const struct {
        const char* title;
        const char* item; // its keys in the HTML menu with a page open, else in Help
        bool page;
    } dialogs[] = {
        {"About", "a", false}, {"Dialog", "h", true}, // Headings
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.title);
        if (d.page && !pageOpen()) {
            const QString page = session().file(QStringLiteral("page.htm"));
            Session::writeFile(page, "<HTML>\r\n");
            openPage(page);
        }
        menuCommand(QStringLiteral("alt+h"), QString::fromLatin1(d.item));
        const Desktop::Window w = waitForDialog(QString::fromLatin1(d.title));
        ASSERT_TRUE(w);
        // The Motif hints: flags, functions, decorations. Functions: 0x8 minimise, 0x10
        // maximise; decorations: 0x20 minimise, 0x40 maximise.
        const QStringList motif =
            property(session(), w, QStringLiteral("_MOTIF_WM_HINTS")).split(QStringLiteral(", "));
        ASSERT_GE(motif.size(), 3) << motif.join(' ').toStdString();
        bool ok = false;
        const uint flags = motif[0].toUInt(&ok, 16);
        ASSERT_TRUE(ok && (flags & 0x3) == 0x3) << motif.join(' ').toStdString();
        EXPECT_EQ(motif[1].toUInt(nullptr, 16) & 0x18, 0u) << motif.join(' ').toStdString();
        EXPECT_EQ(motif[2].toUInt(nullptr, 16) & 0x60, 0u) << motif.join(' ').toStdString();
        // What the window manager lets the user do with it.
        const QString actions = property(session(), w, QStringLiteral("_NET_WM_ALLOWED_ACTIONS"));
        EXPECT_TRUE(actions.contains(QStringLiteral("_NET_WM_ACTION_CLOSE")))
            << actions.toStdString();
        for (const char* never : {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
                                  "_NET_WM_ACTION_MAXIMIZE_VERT"})
            EXPECT_FALSE(actions.contains(QLatin1String(never))) << actions.toStdString();
        session().key(QStringLiteral("Escape"));
        backToFrame();
    }
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}

TEST_F(DialogFrame, FontOpensAtThePagesFontSoOkChangesNothing) {
    // Lines of text from the page's top, the caret at the first line's start, above the strip
    // that is compared.
    const QString path = session().file(QStringLiteral("page.htm"));
    QByteArray text;
    for (int i = 1; i <= 30; ++i)
        text += "    The garden in line " + QByteArray::number(i) + "\r\n";
    Session::writeFile(path, text);
    startKedo();
    openPage(path);
    const QRect strip(frameRect().left(), pagePoint().y(), 400, 200);
    QImage before;
    ASSERT_TRUE(Desktop::poll([&] {
        before = session().screenshot().copy(strip);
        // The text is drawn: the strip holds more than the page's background.
        QRgb first = before.isNull() ? 0 : before.pixel(before.width() - 1, 0);
        int inked = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                inked += Desktop::contrastRatio(before.pixel(x, y), first) >= 3;
        return inked > 200 || session().anyCrashed();
    })) << "the page's text is not shown";

    menuCommand(QStringLiteral("alt+e"), QStringLiteral("f"));
    ASSERT_TRUE(waitForDialog(QStringLiteral("Select Font")));
    session().key(QStringLiteral("Return"));
    backToFrame();
    // A change at the caret, saved: once the file holds it the editor has drawn the page anew.
    session().type(QStringLiteral("x"));
    save();
    QString why;
    ASSERT_TRUE(session().waitForFile(path, "x" + text, &why)) << why.toStdString();
    const QImage after = session().screenshot().copy(strip);
    EXPECT_TRUE(after == before) << "the page's text is drawn in another font now";
    EXPECT_EQ(quit(), 0) << kedo().describe().toStdString();
}
