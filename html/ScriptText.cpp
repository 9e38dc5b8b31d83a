/*
 * Matches the name script, in any letter case, only where the character after it ends the name.
 */
#include "ScriptText.h"

#include <QLatin1String>

namespace ScriptText {

bool nameAt(QStringView text, int k, bool endCounts) {
    const qsizetype n = text.size();
    // The clamp lets k lie past the end, where sliced would assert.
    if (!text.sliced(std::min<qsizetype>(k, n))
             .startsWith(QLatin1String("script"), Qt::CaseInsensitive))
        return false;
    if (k + 6 >= n)
        return endCounts && k + 6 == n;
    const char16_t after = text[k + 6].unicode();
    return after == u' ' || after == u'\t' || after == u'\n' || after == u'\f' || after == u'\r' ||
           after == u'/' || after == u'>';
}

} // namespace ScriptText
