// CheckText: the page as a check reads it, a snapshot taken from the text control, held whole
// and by lines so that a checker's line and column can be found in it and its lines scanned
// off the GUI thread while the page goes on changing.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

class CheckText {
public:
    CheckText() = default;
    // From a snapshot's pieces: lines separated by U+2029, as the text control holds them.
    explicit CheckText(const QStringList& pieces);
    // From the page's text as the text control holds it (U+2029 between lines) or as Memo keeps
    // it (CR LF between them).
    static CheckText fromText(QString text);
    // From page text, whose line breaks may be CR LF, LF or CR.
    static CheckText fromPage(const QString& text);

    int lineCount() const { return int(m_starts.size()); }
    QStringView line(int n) const;
    const QString& text() const { return m_text; }

    // The page in UTF-8 for the mark-up checker, its lines ended by LF. The checker counts
    // its lines and columns in these bytes; toPlace turns them back into this text's.
    QByteArray checkerBytes() const;
    // Its size, in UTF-16 units.
    qsizetype size() const { return m_text.size(); }
    // The line (from 0) and column (UTF-16 units from 0) of the checker's line and column
    // (from 1; characters: a code point is one, a control character other than a tab none, and
    // a byte order mark opening the page none either). A line or column past the end stands
    // for the end of the line or of the page; line 0 for the page's start.
    std::pair<int, int> toPlace(unsigned checkerLine, unsigned checkerColumn) const;

private:
    void findLines();

    QString m_text;                  // U+2029 between lines
    std::vector<qsizetype> m_starts; // where each line starts in m_text
};
