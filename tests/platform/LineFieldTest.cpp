// The one-line field: no cut at Qt's 32767 characters, and line breaks that arrive by paste or
// drop are dropped (the lines joined) while those the program puts in stay.
#include "LineField.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <limits>

namespace {

QString shown(const QString& s) {
    QString out = s;
    return out.replace(QLatin1Char('\r'), QLatin1String("\\r"))
        .replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

struct FieldCase {
    const char* what;
    QString before; // the field's text, as the program put it in
    int selStart;   // the caret, or with selLength the selection
    int selLength;
    QString inserted; // on the clipboard, or dragged
    QString after;
    int caret;
};

// Every way in: a paste into an empty field, a selection replaced, the lines of several
// joined, and breaks the program put in that a paste beside them leaves alone.
const FieldCase kCases[] = {
    {"a path with its final newline", "", 0, 0, "/usr/bin/viewer\n", "/usr/bin/viewer", 15},
    {"lines joined", "", 0, 0, "a\nb\r\nc\rd", "abcd", 4},
    {"only breaks", "xy", 1, 0, "\r\n\r\n", "xy", 1},
    {"into a selection", "x-y-z", 1, 3, "1\r\n2", "x12z", 3},
    {"beside breaks of the program's", "one\r\ntwo", 8, 0, "\n!", "one\r\ntwo!", 9},
    {"between breaks of the program's", "a\n\nb", 2, 0, "\nx\n", "a\nx\nb", 3},
    {"no breaks", "ab", 1, 0, "<b>", "a<b>b", 4},
};

class Field : public ::testing::Test {
protected:
    Field() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        layout->addWidget(other);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
    }
    void start(const FieldCase& c) {
        field->setText(c.before);
        if (c.selLength)
            field->setSelection(c.selStart, c.selLength);
        else
            field->setCursorPosition(c.selStart);
    }
    void check(const FieldCase& c, const QSignalSpy& changes) {
        EXPECT_EQ(shown(field->text()), shown(c.after)) << c.what;
        EXPECT_EQ(field->cursorPosition(), c.caret) << c.what;
        // Nobody who listens to the field ever sees a pasted break.
        for (const QList<QVariant>& change : changes)
            EXPECT_EQ(shown(change.at(0).toString()), shown(c.after)) << c.what;
    }
    void drop(const QString& text, const QPoint& at) {
        QMimeData data;
        data.setText(text);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(field, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(field, &move);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(field, &dropped);
        EXPECT_TRUE(dropped.isAccepted());
    }
    QWidget window;
    LineField* field = new LineField;
    QPushButton* other = new QPushButton(QStringLiteral("other"));
};

TEST_F(Field, TextIsNeverCut) {
    EXPECT_EQ(field->maxLength(), std::numeric_limits<int>::max());
    const QString longText(40000, QLatin1Char('p'));
    QApplication::clipboard()->setText(longText);
    QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(field->text().size(), 40000);
    field->setText(longText + longText);
    EXPECT_EQ(field->text().size(), 80000);
}

TEST_F(Field, TheProgramsOwnTextKeepsItsLineBreaks) {
    // A page's selection of several lines comes into a field and must go back whole.
    field->setText(QStringLiteral("one\r\ntwo\n"));
    field->insert(QStringLiteral("\rthree"));
    EXPECT_EQ(shown(field->text()), shown(QStringLiteral("one\r\ntwo\n\rthree")));
}

TEST_F(Field, PastedLineBreaksAreDropped) {
    for (const FieldCase& c : kCases) {
        start(c);
        QApplication::clipboard()->setText(c.inserted);
        QSignalSpy changes(field, &QLineEdit::textChanged);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        check(c, changes);
    }
}

TEST_F(Field, TheContextMenusPasteDropsThemToo) {
    for (const FieldCase& c : kCases) {
        start(c);
        QApplication::clipboard()->setText(c.inserted);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                                field->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(field, &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr) << c.what;
        QAction* paste = nullptr;
        for (QAction* a : menu->actions())
            if (a->text().startsWith(QLatin1String("&Paste")))
                paste = a;
        ASSERT_NE(paste, nullptr) << c.what;
        QSignalSpy changes(field, &QLineEdit::textChanged);
        paste->trigger();
        menu->close();
        check(c, changes);
    }
}

TEST_F(Field, DroppedLineBreaksAreDropped) {
    const struct {
        const char* what;
        QString before;
        QString dropped;
        QString after;
    } cases[] = {
        {"onto an empty field", "", "x\ny\r\n", "xy"},
        {"beside the program's breaks", "a\nb", "\n1\r2", "a\nb12"},
    };
    for (const auto& c : cases) {
        field->setText(c.before);
        QSignalSpy changes(field, &QLineEdit::textChanged);
        // Past the end of the text: the drop goes in at its end.
        drop(c.dropped, QPoint(field->width() - 3, field->height() / 2));
        EXPECT_EQ(shown(field->text()), shown(c.after)) << c.what;
        for (const QList<QVariant>& change : changes)
            EXPECT_EQ(shown(change.at(0).toString()), shown(c.after)) << c.what;
    }
}

TEST_F(Field, KeepsItsSelectionWhenAskedWhileAnotherControlHasTheFocus) {
    const struct {
        bool keeps;
        int start, length; // length below 0: selected leftwards
        bool selected;
        int selStart, selLength, cursor;
    } cases[] = {
        {false, 1, 3, false, -1, 0, 4}, // Qt's own way
        {true, 1, 3, true, 1, 3, 4},
        {true, 4, -3, true, 1, 3, 1},
        {true, 2, 0, false, -1, 0, 2},
    };
    for (const auto& c : cases) {
        field->setKeepsSelection(c.keeps);
        field->setText(QStringLiteral("Hello"));
        field->setFocus();
        if (c.length)
            field->setSelection(c.start, c.length);
        else
            field->setCursorPosition(c.start);
        QTest::keyClick(field, Qt::Key_Tab);
        ASSERT_TRUE(other->hasFocus());
        EXPECT_EQ(field->hasSelectedText(), c.selected) << c.keeps << c.start << c.length;
        EXPECT_EQ(field->selectionStart(), c.selStart) << c.keeps << c.start << c.length;
        EXPECT_EQ(field->selectionLength(), c.selLength) << c.keeps << c.start << c.length;
        EXPECT_EQ(field->cursorPosition(), c.cursor) << c.keeps << c.start << c.length;
    }
}

} // namespace
