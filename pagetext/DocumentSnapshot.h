// A copy of a page's text taken while the page stays in use. Qt's text document may only be
// read on the thread that owns it, and reading a large one takes long, so the copy is read a
// little at a time whenever that thread has nothing else to do, each slice taking a few
// microseconds. What is typed while the copy is being read is carried into it:
// the copy, once finished, is the text as it is at that moment.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>

class QTextDocument;

class DocumentSnapshot : public QObject {
    Q_OBJECT
public:
    explicit DocumentSnapshot(QTextDocument* doc, QObject* parent = nullptr);

    // Begins a copy, or begins it again from the start.
    void start();
    void cancel();
    bool running() const { return m_running; }

    // The whole text at once, as finished() gives it: for when there is no time left to wait.
    static QStringList takeNow(const QTextDocument* doc);

    // How long one slice may read (microseconds): at least one line, or pieceChars characters
    // of a longer one.
    void setSliceMicroseconds(int us) { m_sliceUs = us; }
    void setPieceChars(int chars) { m_pieceChars = qMax(2, chars); }
    // Reads one slice now; false once the copy is finished (or none is running).
    bool step();

signals:
    // The text in pieces, as the document holds it: U+2029 between lines.
    void finished(const QStringList& pieces);

private:
    void changed(int position, int removed, int added);
    QString read(int from, int to) const;
    void finish();

    // The text read so far, in pieces of a bounded size, so that carrying an edit into it moves
    // little.
    void replace(qsizetype at, qsizetype removed, const QString& added);
    void append(const QString& text);

    QTextDocument* m_doc;
    QTimer m_timer;
    QStringList m_pieces;
    qsizetype m_read = 0; // characters of the document copied so far
    bool m_running = false;
    int m_sliceUs = 5;
    int m_pieceChars = 1024;
};
