// The operations through which everything the editor writes on the user's behalf reaches a
// page, written against Memo: each is one undo step and marks the page changed. The document
// window offers them by their names (TMDIEdit::ReplaceSelection and the others), and they
// scroll the caret into view.
#pragma once

#include <QString>
#include <QStringList>

class Memo;
namespace PageFile {
struct PlannedEdit;
}

namespace Insertion {

// Replaces the selection by text; the caret ends after it.
void replaceSelection(Memo& page, const QString& text);
// Writes text in front of the selection; the selected text follows it, no longer selected, and
// the caret stands between the two.
void insertBeforeSelection(Memo& page, const QString& text);
// Writes before in front of the selection and after behind it; the caret stands after the
// formerly selected text, nothing selected.
void wrapSelection(Memo& page, const QString& before, const QString& after);
// Puts lines in as the lines below the caret's line, each a line of its own.
void insertLinesAfterCaret(Memo& page, const QStringList& lines);
// Makes edit, the answer to a save's question: the view stays where it is, and the selection
// moves with the text around it.
void replaceKeepingSelection(Memo& page, const PageFile::PlannedEdit& edit);

} // namespace Insertion
