// Builds the large pages the benchmarks work on.
#pragma once

#include <QByteArray>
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
