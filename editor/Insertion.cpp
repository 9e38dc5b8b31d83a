#include "Insertion.h"

#include "Memo.h"
#include "SavePlan.h"

namespace Insertion {

void replaceSelection(Memo& page, const QString& text) {
    page.replaceSelection(text);
    page.scrollToCaret();
}

void insertBeforeSelection(Memo& page, const QString& text) {
    page.setCaret(page.selStart());
    replaceSelection(page, text);
}

void wrapSelection(Memo& page, const QString& before, const QString& after) {
    Memo::EditGroup group(page);
    const int s = page.selStart();
    const int end = s + int(before.size()) + page.selLength();
    page.setCaret(s);
    page.replaceSelection(before);
    page.setCaret(end);
    page.replaceSelection(after);
    page.setCaret(end);
    page.scrollToCaret();
}

void insertLinesAfterCaret(Memo& page, const QStringList& lines) {
    Memo::EditGroup group(page);
    const int k = page.lineOfPos(page.selStart());
    bool appending = false; // lines already added below the text's last line
    for (int i = 0; i < lines.size(); ++i) {
        const int n = k + 1 + i;
        if (n < page.lineCount()) {
            page.setCaret(page.lineStart(n));
            page.replaceSelection(lines.at(i) + QStringLiteral("\r\n"));
        } else if (appending || !page.line(page.lineCount() - 1).isEmpty()) {
            // An empty line appended here is one of the given lines, not room for the next.
            page.setCaret(page.length());
            page.replaceSelection(QStringLiteral("\r\n") + lines.at(i));
            appending = true;
        } else {
            // After an empty last line the line goes in there, so nothing asked for is lost.
            page.setCaret(page.length());
            page.replaceSelection(lines.at(i) + QStringLiteral("\r\n"));
        }
    }
    page.scrollToCaret();
}

void replaceKeepingSelection(Memo& page, const PageFile::PlannedEdit& edit) {
    const Memo::KeptView view(page);
    const int from = page.selStart();
    const int to = from + page.selLength();
    page.setSelection(int(edit.from), int(edit.length));
    page.replaceSelection(edit.text);
    const int movedFrom = int(edit.moved(from));
    page.setSelection(movedFrom, int(edit.moved(to)) - movedFrom);
}

} // namespace Insertion
