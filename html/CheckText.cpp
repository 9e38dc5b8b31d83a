#include "CheckText.h"

namespace {

constexpr char16_t kBreak = QChar::ParagraphSeparator;

} // namespace

CheckText::CheckText(const QStringList& pieces) : m_text(pieces.join(QString())) {
    findLines();
}

CheckText CheckText::fromText(QString text) {
    CheckText t;
    if (text.contains(u'\r')) {
        // CR LF as Memo keeps it: one break each, in place.
        char16_t* d = reinterpret_cast<char16_t*>(text.data());
        qsizetype w = 0;
        for (qsizetype r = 0; r < text.size(); ++r) {
            if (d[r] == u'\r' && r + 1 < text.size() && d[r + 1] == u'\n') {
                d[w++] = kBreak;
                ++r;
            } else {
                d[w++] = d[r];
            }
        }
        text.truncate(w);
    }
    t.m_text = std::move(text);
    t.findLines();
    return t;
}

void CheckText::findLines() {
    m_starts.clear();
    m_starts.push_back(0);
    const qsizetype n = m_text.size();
    const char16_t* d = reinterpret_cast<const char16_t*>(m_text.utf16());
    for (qsizetype i = 0; i < n; ++i)
        if (d[i] == kBreak)
            m_starts.push_back(i + 1);
}

CheckText CheckText::fromPage(const QString& text) {
    QString doc;
    doc.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            doc += QChar(kBreak);
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            doc += QChar(kBreak);
        } else {
            doc += c;
        }
    }
    return CheckText(QStringList{doc});
}

QStringView CheckText::line(int n) const {
    if (n < 0 || n >= lineCount())
        return {};
    const qsizetype start = m_starts[std::size_t(n)];
    const qsizetype end = n + 1 < lineCount() ? m_starts[std::size_t(n) + 1] - 1 : m_text.size();
    return QStringView(m_text).sliced(start, end - start);
}

QByteArray CheckText::checkerBytes() const {
    // A line at a time, so that a large page is not copied whole once more on the way.
    QByteArray out;
    out.reserve(m_text.size() + m_text.size() / 8);
    for (int n = 0; n < lineCount(); ++n) {
        if (n > 0)
            out += '\n';
        const QStringView l = line(n);
        const qsizetype from = out.size();
        out += l.toUtf8();
        // The text control keeps no CR of its own; one would be a line break to the checker.
        for (qsizetype i = from; i < out.size(); ++i)
            if (out[i] == '\r')
                out[i] = ' ';
    }
    return out;
}

std::pair<int, int> CheckText::toPlace(unsigned checkerLine, unsigned checkerColumn) const {
    if (checkerLine == 0)
        return {0, 0};
    if (checkerLine > unsigned(lineCount())) {
        const int last = lineCount() - 1;
        return {last, int(line(last).size())};
    }
    const int n = int(checkerLine) - 1;
    const QStringView text = line(n);
    if (checkerColumn == 0)
        return {n, 0};
    const int size = int(text.size());
    int i = 0;
    // The checker takes a byte order mark at the page's start for no character.
    if (n == 0 && size > 0 && text[0] == QChar(0xFEFF))
        i = 1;
    // Column 1 is the line's first character that counts.
    for (unsigned column = 1; i < size;) {
        const char16_t c = text[i].unicode();
        if (c < 0x20 && c != u'\t') {
            ++i;
            continue;
        }
        if (column == checkerColumn)
            break;
        ++column;
        i += QChar::isHighSurrogate(c) && i + 1 < size &&
                     QChar::isLowSurrogate(text[i + 1].unicode())
                 ? 2
                 : 1;
    }
    return {n, i};
}
