/*
 * Names the kinds of message and widens a bare column to a stretch that can be shown, the first
 * rule that fits deciding.
 */
#include "CheckMessage.h"

QString CheckMessage::kindName(Kind kind) {
    switch (kind) {
    case Error:
        return QStringLiteral("error");
    case Warning:
        return QStringLiteral("warning");
    case Access:
        return QStringLiteral("access");
    case Link:
        return QStringLiteral("link");
    case Spelling:
        return QStringLiteral("spelling");
    // A count, not a kind: it gets the null string.
    case KindCount:
        break;
    }
    return QString();
}

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\f';
}

} // namespace

std::pair<int, int> checkPlaceSpan(QStringView line, int column) {
    const int n = int(line.size());
    if (n == 0)
        return {0, 0};
    column = std::clamp(column, 0, n);
    if (column < n && line[column] == u'<') {
        const qsizetype close = line.indexOf(u'>', column);
        const int end = close < 0 ? n : int(close) + 1;
        return {column, end - column};
    }
    // After a three-character tag at the line's start, column 3 gives {0, 3} if a blank follows;
    // if a letter does, its word is taken.
    if (column > 0 && line[column - 1] == u'>' &&
        (column == n || isBlank(line[column]) || line[column] == u'<')) {
        const qsizetype open = line.lastIndexOf(u'<', column - 1);
        if (open >= 0)
            return {int(open), column - int(open)};
    }
    // In "ab cd" column 2 gives {1, 1}, the b; a blank at column 0 is itself the stretch.
    if (column == n || isBlank(line[column]))
        return {std::max(0, column - 1), 1};
    int end = column;
    while (end < n && !isBlank(line[end]) && line[end] != u'<')
        ++end;
    return {column, end - column};
}
