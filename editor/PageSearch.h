// PageSearch: a document window's own find and replace dialogs and what their buttons do to the
// page. The dialogs are the window's children and keep their texts and options while it lives.
#pragma once

#include <QObject>

class Memo;
class QWidget;
class TFindDialog;
class TReplaceDialog;

class PageSearch : public QObject {
    Q_OBJECT
public:
    PageSearch(QWidget* window, Memo& page);

    void showFind();
    void showReplace();
    // Find Again: the find dialog's text and options once more.
    void findAgain();
    // Find Next of either dialog: searches with the sender's find text and options.
    void find(TFindDialog* sender);
    // Replace and Replace All of the replace dialog.
    void replace();

private:
    Memo& m_page;
    TFindDialog* m_find = nullptr;
    TReplaceDialog* m_replace = nullptr;
};
