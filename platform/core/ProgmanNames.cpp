/*
 * Refuses an empty or blank name and one ending in white space, then looks through the Unicode
 * categories for control and separator characters.
 */
#include "ProgmanNames.h"

namespace ProgmanNames {

bool isKeptGroupName(const QString& name) {
    if (name.trimmed().isEmpty() || name.back().isSpace())
        return false;
    for (const QChar c : name) {
        const QChar::Category kind = c.category();
        if (kind == QChar::Other_Control || kind == QChar::Separator_Line ||
            kind == QChar::Separator_Paragraph)
            return false;
    }
    return true;
}

} // namespace ProgmanNames
