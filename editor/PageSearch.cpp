/*
 * Passes the buttons of the find and replace dialogs on to LocateText and ReplaceText, which work
 * on the page with that dialog's text and options; a false result ends in the not-found message.
 */
#include "PageSearch.h"

#include "Errors.h"
#include "FindDialogs.h"
#include "Prompts.h"
#include "Search.h"

#include <QWidget>

namespace {
void reportNotFound(const QString& text) {
    Prompts::get().message(QStringLiteral("Failed to find \"") + text + QLatin1Char('"'));
}
} // namespace

PageSearch::PageSearch(QWidget* window, Memo& page) : QObject(window), m_page(page) {
    m_find = new TFindDialog(window);
    m_replace = new TReplaceDialog(window);
    connect(m_find, &TFindDialog::findNext, this, Errors::guarded([this] { find(m_find); }));
    connect(m_replace, &TFindDialog::findNext, this, Errors::guarded([this] { find(m_replace); }));
    connect(m_replace, &TReplaceDialog::replace, this, Errors::guarded(this, &PageSearch::replace));
}

void PageSearch::showFind() {
    m_find->showAndRaise();
}

void PageSearch::showReplace() {
    m_replace->showAndRaise();
}

void PageSearch::findAgain() {
    find(m_find);
}

void PageSearch::find(TFindDialog* sender) {
    if (!LocateText(m_page, sender->findText(), sender->options()))
        reportNotFound(sender->findText());
}

void PageSearch::replace() {
    // Replace All returns true even with nothing replaced, so it never brings the message; a
    // single Replace can bring it after replacing the selection, when no further occurrence is
    // found.
    if (!ReplaceText(m_page, m_replace->findText(), m_replace->replaceText(), m_replace->options()))
        reportNotFound(m_replace->findText());
}
