// The real file-open dialog with an entry listed in any letter case: "HTML Files (*.htm)"
// shows as the form names it and lists .htm and .html pages whatever their case.
#include "FileDialogListing.h"
#include "Prompts.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

TEST(HtmlFilesDialog, ListsHtmAndHtmlPagesInAnyLetterCase) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The first four fit the filter in differing letter case. The rest nearly do: another
    // extension, .htm not at the end, and two names without a dot.
    for (const char* name : {"index.html", "PAGE.HTM", "old.htm", "Mixed.HtMl", "notes.txt",
                             "page.htm.bak", "htm", "xhtm"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A folder stays listed although its name fits neither pattern.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub.d")));
    const QString folder = QDir(dir.path()).canonicalPath();

    QStringList pages;
    QString shownEntry;
    // Stays -1 if the dialog or its combo box is not found, so the count below cannot pass by
    // accident.
    int entries = -1;
    // Queued before openFile, which does not return until the dialog closes; the timer fires
    // inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        QFileDialog* dlg = shownFileDialog();
        if (!dlg)
            return;
        pages = listed(dlg, folder, 5);
        if (auto* types = dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
            shownEntry = types->currentText();
            entries = types->count();
        }
        // Ends openFile without a value, as expected below.
        dlg->reject();
    });
    FileDialogSpec spec;
    spec.filter = QStringLiteral("HTML Files (*.htm)|*.htm;*.html");
    spec.anyLetterCase = true;
    spec.fileMustExist = true;
    spec.fileName = folder + QStringLiteral("/old.htm");
    EXPECT_FALSE(Prompts::get().openFile(spec).has_value());

    // Ordered by character code, so capitals come first.
    EXPECT_EQ(pages, (QStringList{QStringLiteral("Mixed.HtMl"), QStringLiteral("PAGE.HTM"),
                                  QStringLiteral("index.html"), QStringLiteral("old.htm"),
                                  QStringLiteral("sub.d")}));
    EXPECT_EQ(shownEntry, QStringLiteral("HTML Files (*.htm)"));
    EXPECT_EQ(entries, 1);
}
