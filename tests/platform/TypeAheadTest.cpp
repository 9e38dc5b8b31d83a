// Keys typed as a dialog closes: those that reach a window after the dialog finished wait for
// the command that ran it and then go where the keyboard is; those typed while it is open stay
// the dialog's.
#include "TypeAhead.h"

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class TypeAheadTest : public ::testing::Test {
protected:
    TypeAheadTest() {
        frame.resize(300, 200);
        frame.show();
        frame.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&frame));
        new QVBoxLayout(&dialog);
        dialog.layout()->addWidget(dialogField);
    }
    // Runs the dialog as the programs' prompts do; once it shows, act runs in its event loop.
    void run(const std::function<void()>& act) {
        QTimer::singleShot(0, &dialog, act);
        const TypeAhead keys(dialog);
        dialog.exec();
    }
    // Keys as the window system hands them to a window.
    static void typeInto(QWidget& w, const char* text) {
        for (const char* c = text; *c; ++c)
            QTest::keyClick(w.windowHandle(), *c);
    }

    QWidget frame;
    QDialog dialog{&frame};
    QLineEdit* dialogField = new QLineEdit;
};

TEST_F(TypeAheadTest, KeysAfterTheDialogFinishedReachWhatTheCommandOpens) {
    run([this] {
        dialog.accept();
        // Dispatched by the dialog's event loop before exec() returns, to the frame, which
        // has nothing yet to take them.
        typeInto(frame, "xy");
    });
    // The command acts on the answer: a field of the frame takes the keyboard.
    auto* page = new QLineEdit(&frame);
    page->show();
    page->setFocus();
    EXPECT_TRUE(QTest::qWaitFor([page] { return page->text() == QStringLiteral("xy"); }))
        << page->text().toStdString();
    typeInto(frame, "z"); // later keys after them
    EXPECT_EQ(page->text(), QStringLiteral("xyz"));
}

TEST_F(TypeAheadTest, KeysWhileTheDialogIsOpenAreTheDialogs) {
    run([this] {
        dialogField->setFocus();
        typeInto(dialog, "ab");
        dialog.accept();
    });
    EXPECT_EQ(dialogField->text(), QStringLiteral("ab"));
    auto* page = new QLineEdit(&frame);
    page->show();
    page->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->text(), QString());
}

} // namespace
