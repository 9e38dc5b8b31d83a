// The real file-open dialog when it is asked for programs: "Programs" lists folders and the
// files that may be run, whatever their names; "All files" lists everything.
#include "FileDialogListing.h"
#include "Prompts.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(ProgramsDialog, ListsExecutablesFirstAndAllFilesBesideThem) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The names are set against the permissions: "tool" has no extension but is made executable
    // below, while "viewer.exe" only looks like a program.
    for (const char* name : {"tool", "notes.txt", "viewer.exe"}) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    QFile::setPermissions(dir.filePath(QStringLiteral("tool")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));
    // The temporary folder may be reached through a link; the canonical path gives one spelling
    // for the start name and for the listing.
    const QString folder = QDir(dir.path()).canonicalPath();

    QStringList programs, all, programsAgain, filters;
    // openFile does not return before the dialog is closed, so everything done to the dialog is
    // queued beforehand and runs inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
        QFileDialog* dlg = shownFileDialog();
        if (!dlg)
            return;
        filters = dlg->nameFilters();
        // The number passed is that of the entries expected: "sub" and "tool" here, all four under
        // "All files".
        programs = listed(dlg, folder, 2);
        auto* types = dlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        if (types) {
            types->setFocus();
            QTest::keyClick(types, Qt::Key_Down); // a person choosing "All files"
        }
        all = listed(dlg, folder, 4);
        if (types)
            QTest::keyClick(types, Qt::Key_Up); // and back to "Programs"
        programsAgain = listed(dlg, folder, 2);
        // Closing without a choice lets openFile return, and is why it gives no value below.
        dlg->reject();
    });
    FileDialogSpec spec;
    spec.title = QStringLiteral("Path To Browser");
    spec.filter = QStringLiteral("Programs (*.exe)|*.exe");
    spec.executablesOnly = true;
    spec.fileMustExist = true;
    spec.fileName = folder + QStringLiteral("/tool");
    EXPECT_FALSE(Prompts::get().openFile(spec).has_value());

    // The "*.exe" asked for is not used as a pattern: executablesOnly shows "Programs" with "*"
    // and goes by the permission instead, and adds the second filter.
    EXPECT_EQ(filters,
              (QStringList{QStringLiteral("Programs (*)"), QStringLiteral("All files (*)")}));
    EXPECT_EQ(programs, (QStringList{QStringLiteral("sub"), QStringLiteral("tool")}));
    EXPECT_EQ(all, (QStringList{QStringLiteral("notes.txt"), QStringLiteral("sub"),
                                QStringLiteral("tool"), QStringLiteral("viewer.exe")}));
    EXPECT_EQ(programsAgain, programs);
}

} // namespace
