// The real question box of Prompts::ask: its caption, its text as given, its buttons, and the
// answer of each: Enter takes the first, Escape the cancel button, a click the one clicked.
// (A button's "&" key needs a window manager's focus: the desktop tier's to try.)
#include "Prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

TEST(QuestionBox, AnswersTheButtonChosen) {
    const QStringList buttons = {QStringLiteral("Save as &UTF-8"),
                                 QStringLiteral("Write &references"), QStringLiteral("&Cancel")};
    struct Case {
        const char* name;
        Qt::Key key; // or a click on the button below
        int click;
        int expected;
    };
    const Case cases[] = {
        {"Enter: the first", Qt::Key_Return, -1, 0},
        {"a click", Qt::Key_unknown, 1, 1},
        {"Escape: cancel", Qt::Key_Escape, -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString caption, text;
        QStringList shown;
        bool forced = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            caption = box->windowTitle();
            // Shown as typed: a file name or a reference in it is no mark-up.
            text = box->textFormat() == Qt::PlainText ? box->text() : QString();
            for (QAbstractButton* b : box->buttons())
                shown << b->text();
            if (c.click >= 0) {
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == buttons.at(c.click))
                        b->click();
            } else {
                QTest::keyClick(box, c.key);
            }
            // A box the answer did not close would stop the test: it is closed here instead.
            QTimer::singleShot(2000, box, [box, &forced] {
                forced = true;
                box->done(0);
            });
        });
        const int chosen =
            Prompts::get().ask(QStringLiteral("<b>&#8364;</b> stays as typed"), buttons, 2);
        EXPECT_EQ(chosen, c.expected);
        EXPECT_FALSE(forced);
        EXPECT_EQ(caption, QStringLiteral("Confirm"));
        EXPECT_EQ(text, QStringLiteral("<b>&#8364;</b> stays as typed"));
        shown.sort();
        QStringList sorted = buttons;
        sorted.sort();
        EXPECT_EQ(shown, sorted);
    }
}
