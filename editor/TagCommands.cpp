#include "TagCommands.h"

#include "Dlgent.h"
#include "Dlgform.h"
#include "Dlgh.h"
#include "Dlghr.h"
#include "Dlgimg.h"
#include "Dlglink.h"
#include "Dlglist.h"
#include "Dlgother.h"
#include "MDIEdit.h"
#include "Memo.h"
#include "Prompts.h"

#include <QDateTime>
#include <QDialog>
#include <QLocale>

namespace {

// A dialog filled from the page's selection whose TagText then replaces that selection.
template <typename Dialog> void runSelectionDialog(TMDIEdit& doc, QWidget* owner) {
    Dialog dlg(owner);
    dlg.SetInitialText(doc.SelectedText());
    if (Prompts::get().runModal(dlg) == QDialog::Accepted)
        doc.ReplaceSelection(dlg.tagText());
}

// A dialog that chooses a tag name, written around the selection or in front of it.
template <typename Dialog> void runTagDialog(TMDIEdit& doc, QWidget* owner, bool openOnly) {
    Dialog dlg(owner);
    // Confirmed without a choice there is no tag to write.
    if (Prompts::get().runModal(dlg) == QDialog::Accepted && !dlg.tagName().isEmpty())
        TagCommands::insertTag(doc, dlg.tagName(), openOnly);
}

} // namespace

namespace TagCommands {

void insertTag(TMDIEdit& doc, const QString& tag, bool openOnly) {
    const QString open = QLatin1Char('<') + tag + QLatin1Char('>');
    if (openOnly)
        doc.insertBeforeSelection(open);
    else
        doc.wrapSelection(open, QStringLiteral("</") + tag + QLatin1Char('>'));
}

void entity(TMDIEdit& doc, QWidget* owner) {
    runSelectionDialog<TEntDlg>(doc, owner);
}

void format(TMDIEdit& doc, QWidget* owner) {
    runTagDialog<TFormDlg>(doc, owner, false);
}

void heading(TMDIEdit& doc, QWidget* owner) {
    runSelectionDialog<THDlg>(doc, owner);
}

void image(TMDIEdit& doc, QWidget* owner) {
    TImgDlg dlg(owner);
    dlg.setPageFile(doc.filePath());
    if (Prompts::get().runModal(dlg) == QDialog::Accepted)
        insertTag(doc, dlg.tagText(), true);
}

void link(TMDIEdit& doc, QWidget* owner) {
    runSelectionDialog<TLinkDLG>(doc, owner);
}

void lists(TMDIEdit& doc, QWidget* owner) {
    TListDlg dlg(owner);
    if (Prompts::get().runModal(dlg) == QDialog::Accepted)
        doc.InsertLinesAfterCaret(dlg.listLines());
}

void other(TMDIEdit& doc, QWidget* owner) {
    runTagDialog<TOtherDLG>(doc, owner, true);
}

void dateTime(TMDIEdit& doc) {
    doc.ReplaceSelection(DateTimeText(QDateTime::currentDateTime(), QLocale::system()));
}

void comment(TMDIEdit& doc) {
    doc.ReplaceSelection(QStringLiteral("<!-- ") + doc.SelectedText() + QStringLiteral(" -->"));
}

void rule(TMDIEdit& doc) {
    THRDlg dlg(&doc);
    if (Prompts::get().runModal(dlg) != QDialog::Accepted)
        return;
    // The rule goes in after the whole selection, which stays as it is: nothing of the
    // selected text is read back and written again, so no length of selection can lose any.
    Memo& page = doc.page();
    page.setCaret(page.selStart() + page.selLength());
    doc.ReplaceSelection(dlg.tagText());
}

} // namespace TagCommands

QString DateTimeText(const QDateTime& when, const QLocale& locale) {
    QString text = locale.toString(when.date(), QLocale::ShortFormat);
    if (when.time().msecsSinceStartOfDay() >= 500)
        text += QLatin1Char(' ') + locale.toString(when.time(), QLocale::LongFormat);
    return text;
}
