// The copy of a page read in slices while the page is edited: whatever edits come between the
// slices, at whatever place, the finished copy is exactly the text of that moment.
#include "DocumentSnapshot.h"

#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// Characters a page may hold that need care: line breaks, a pair of surrogates, a no-break
// space, a combining accent.
const QString kAlphabet = QStringLiteral("ab <>\n\u00e9\u00a0\u0301\U0001F600xyz");

QString randomText(QRandomGenerator& rng, int length) {
    QString s;
    while (s.size() < length) {
        const int i = int(rng.bounded(kAlphabet.size()));
        // The pair goes in whole.
        if (kAlphabet.at(i).isLowSurrogate())
            continue;
        s += kAlphabet.at(i);
        if (kAlphabet.at(i).isHighSurrogate())
            s += kAlphabet.at(i + 1);
    }
    return s;
}

// A position of the document, never between the two halves of a pair.
int randomPosition(QRandomGenerator& rng, const QTextDocument* doc) {
    const int length = doc->characterCount() - 1;
    int pos = int(rng.bounded(length + 1));
    if (pos > 0 && pos < length && doc->characterAt(pos).isLowSurrogate())
        --pos;
    return pos;
}

// One edit as typing, pasting, deleting, undoing or replacing the page would make it.
void randomEdit(QRandomGenerator& rng, QPlainTextEdit& edit) {
    QTextDocument* doc = edit.document();
    QTextCursor c(doc);
    switch (rng.bounded(8)) {
    case 0: // a key
    case 1:
        c.setPosition(randomPosition(rng, doc));
        c.insertText(randomText(rng, 1));
        break;
    case 2: // a paste
        c.setPosition(randomPosition(rng, doc));
        c.insertText(randomText(rng, int(rng.bounded(1, 300))));
        break;
    case 3: // a selection deleted or typed over
    case 4: {
        const int a = randomPosition(rng, doc), b = randomPosition(rng, doc);
        c.setPosition(qMin(a, b));
        c.setPosition(qMax(a, b), QTextCursor::KeepAnchor);
        if (rng.bounded(2))
            c.removeSelectedText();
        else
            c.insertText(randomText(rng, int(rng.bounded(0, 20))));
        break;
    }
    case 5: // at either end
        c.movePosition(rng.bounded(2) ? QTextCursor::End : QTextCursor::Start);
        c.insertText(randomText(rng, int(rng.bounded(1, 10))));
        break;
    case 6:
        edit.undo();
        break;
    default: // the whole page anew, rarely
        if (rng.bounded(10) == 0)
            edit.setPlainText(randomText(rng, int(rng.bounded(0, 3000))));
        else
            edit.redo();
        break;
    }
}

TEST(DocumentSnapshot, ACopyReadInSlicesIsTheTextAsItIsWhenItFinishes) {
    for (quint32 seed = 1; seed <= 300; ++seed) {
        QRandomGenerator rng(seed);
        QPlainTextEdit edit;
        edit.setPlainText(randomText(rng, int(rng.bounded(0, 4000))));
        DocumentSnapshot snapshot(edit.document());
        snapshot.setPieceChars(int(rng.bounded(2, 200)));
        snapshot.setSliceMicroseconds(0); // one piece a slice
        QSignalSpy finished(&snapshot, &DocumentSnapshot::finished);
        snapshot.start();
        int steps = 0;
        while (snapshot.step()) {
            for (int e = int(rng.bounded(3)); e > 0; --e)
                randomEdit(rng, edit);
            ASSERT_LT(++steps, 100000) << "seed " << seed << ": the copy never finishes";
        }
        ASSERT_EQ(finished.count(), 1) << "seed " << seed;
        const QString copy = finished.at(0).at(0).toStringList().join(QString());
        ASSERT_TRUE(copy == edit.document()->toRawText())
            << "seed " << seed << ": the copy differs from the page";
        EXPECT_FALSE(snapshot.running());
    }
}

TEST(DocumentSnapshot, RunsBetweenEventsAndCanBeCancelled) {
    QPlainTextEdit edit;
    edit.setPlainText(QStringLiteral("line\n").repeated(2000));
    DocumentSnapshot snapshot(edit.document());
    snapshot.setPieceChars(100);
    snapshot.setSliceMicroseconds(0);
    QSignalSpy finished(&snapshot, &DocumentSnapshot::finished);

    snapshot.start();
    QCoreApplication::processEvents();
    EXPECT_TRUE(snapshot.running()) << "a slice read more than one piece";
    snapshot.cancel();
    for (int i = 0; i < 200; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(finished.count(), 0);

    snapshot.start();
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_TRUE(finished.at(0).at(0).toStringList().join(QString()) ==
                edit.document()->toRawText());
}

TEST(DocumentSnapshot, TakenAtOnceItIsTheWholeText) {
    QPlainTextEdit edit;
    edit.setPlainText(QStringLiteral("a\nb\u00a0c\n"));
    EXPECT_EQ(DocumentSnapshot::takeNow(edit.document()).join(QString()),
              QStringLiteral("a\u2029b\u00a0c\u2029"));
}

} // namespace
