// Builds the large pages the benchmarks work on, and puts them into files.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// About `bytes` bytes of mark-up in `lines` CR LF lines, Latin-1 only.
inline QByteArray makePage(int bytes, int lines) {
    QByteArray page;
    page.reserve(bytes + 64);
    const int perLine = bytes / lines - 2;
    static const char words[] =
        "<P>Lorem <B>ipsum</B> dolor sit amet, <A HREF=\"x.htm\">consectetur</A> ";
    for (int i = 0; i < lines; ++i) {
        for (int j = 0; j < perLine; ++j)
            page += words[(i * 7 + j) % (sizeof(words) - 1)];
        page += "\r\n";
    }
    return page;
}

// A page of megabytes million bytes in lines of 50 (48 characters and CR LF).
inline QByteArray makePageOfMegabytes(int megabytes) {
    const int bytes = megabytes * 1000 * 1000;
    return makePage(bytes, bytes / 50);
}

// Whether bytes, the whole of them, went into a new file at path.
inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
