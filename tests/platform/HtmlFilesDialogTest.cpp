// The real file-open dialog with an entry listed in any letter case: "HTML Files (*.htm)"
// shows as the form names it and lists .htm and .html pages whatever their case.
#include "FileDialogListing.h"
#include "Prompts.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

// The call to openFile returns only once the dialog is closed, so the timer is set first: its
// callback runs in the dialog's event loop, copies what the dialog shows into the locals and
// closes it. The checks on those copies follow after the call.
TEST(HtmlFilesDialog, ListsHtmAndHtmlPagesInAnyLetterCase) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Four pages in mixed letter case, then near misses: "page.htm.bak" has the extension in the
    // middle, "htm" and "xhtm" have no dot before it.
    for (const char* name : {"index.html", "PAGE.HTM", "old.htm", "Mixed.HtMl", "notes.txt",
                             "page.htm.bak", "htm", "xhtm"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A folder stays in the list whatever the file pattern, so that the user can walk into it.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub.d")));
    // Symbolic links in the temporary path are resolved, so the folder given to the dialog and the
    // one asked of the listing are spelled alike.
    const QString folder = QDir(dir.path()).canonicalPath();

    // The starting values match none of the expected ones: should no dialog be found, the checks
    // at the end fail.
    QStringList pages;
    QString shownEntry;
    int entries = -1;
    QTimer::singleShot(0, [&] {
        QFileDialog* dlg = shownFileDialog();
        if (!dlg)
            return;
        // Five entries are expected: four pages and the folder.
        pages = listed(dlg, folder, 5);
        if (auto* types = dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
            shownEntry = types->currentText();
            entries = types->count();
        }
        // Needed for openFile to return; a rejected dialog gives no file name.
        dlg->reject();
    });
    FileDialogSpec spec;
    spec.filter = QStringLiteral("HTML Files (*.htm)|*.htm;*.html");
    spec.anyLetterCase = true;
    spec.fileMustExist = true;
    spec.fileName = folder + QStringLiteral("/old.htm");
    EXPECT_FALSE(Prompts::get().openFile(spec).has_value());

    EXPECT_EQ(pages, (QStringList{QStringLiteral("Mixed.HtMl"), QStringLiteral("PAGE.HTM"),
                                  QStringLiteral("index.html"), QStringLiteral("old.htm"),
                                  QStringLiteral("sub.d")}));
    EXPECT_EQ(shownEntry, QStringLiteral("HTML Files (*.htm)"));
    // The two patterns after the bar belong to one entry, so they add no second one.
    EXPECT_EQ(entries, 1);
}

// Save As lists pages as Open does, under the form's first entry; its "All (*.*)" means every
// file, names without a dot included; the name offered stands selected, so typing replaces it.
TEST(HtmlFilesDialog, SaveListsPagesInAnyLetterCaseWithTheNameSelected) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"index.html", "PAGE.HTM", "old.htm", "notes.txt", "README"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString folder = QDir(dir.path()).canonicalPath();

    QStringList pages, all;
    QString selected, entry;
    QTimer::singleShot(0, [&] {
        QFileDialog* dlg = shownFileDialog();
        if (!dlg)
            return;
        // Read under the first entry, before the key press below changes the type: three of the
        // five files are pages.
        pages = listed(dlg, folder, 3);
        if (auto* name = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            selected = name->selectedText();
        if (auto* types = dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
            entry = types->currentText();
            QTest::keyClick(types, Qt::Key_End); // the last entry, as a user picks it
            all = listed(dlg, folder, 5);
        }
        dlg->reject();
    });
    FileDialogSpec spec;
    spec.filter = QStringLiteral("HTML (*.htm)|*.htm;*.html|Text (*.txt)|*.txt|All (*.*)|*.*");
    spec.anyLetterCase = true;
    spec.defaultExt = QStringLiteral("htm");
    spec.overwritePrompt = true;
    spec.fileName = folder + QStringLiteral("/old.htm");
    EXPECT_FALSE(Prompts::get().saveFile(spec).has_value());

    EXPECT_EQ(pages, (QStringList{QStringLiteral("PAGE.HTM"), QStringLiteral("index.html"),
                                  QStringLiteral("old.htm")}));
    EXPECT_EQ(entry, QStringLiteral("HTML (*.htm)"));
    EXPECT_EQ(selected, QStringLiteral("old.htm"));
    // README has no dot, so "*.*" taken as a plain wildcard would list only four of the five
    // files.
    EXPECT_EQ(all.size(), 5) << all.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("README")));
}

// Only the folder is set here, no file name, so the start folder can come from nowhere else.
TEST(HtmlFilesDialog, WithoutANameItStartsInTheFolderGiven) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = QDir(dir.path()).canonicalPath();
    QString shown = QStringLiteral("(not shown)");
    QTimer::singleShot(0, [&] {
        if (QFileDialog* dlg = shownFileDialog()) {
            shown = dlg->directory().canonicalPath();
            dlg->reject();
        }
    });
    FileDialogSpec spec;
    spec.filter = QStringLiteral("HTML Files (*.htm)|*.htm;*.html");
    spec.anyLetterCase = true;
    // The slash at the end is part of the input; the canonical path read back has none, hence the
    // comparison with the bare folder.
    spec.folder = folder + QLatin1Char('/');
    EXPECT_FALSE(Prompts::get().openFile(spec).has_value());
    EXPECT_EQ(shown, folder);
}
