// CompletionList: a list of entries shown beside a page's caret that never takes the keyboard:
// a child of the page that takes no focus, so the page keeps every key and whoever handles the
// page's keys moves through the list and chooses from it. A click on an entry chooses it too.
#pragma once

#include <QListWidget>
#include <vector>

class QPlainTextEdit;

class CompletionList : public QListWidget {
    Q_OBJECT
public:
    struct Entry {
        QString label;
        QString detail; // shown after the label, set apart
    };

    explicit CompletionList(QPlainTextEdit* page);

    // Shows entries below the caret's line (above it when there is no room below), the first
    // one current; hides the list when there are none.
    void showEntries(const std::vector<Entry>& entries);
    // Moves the current entry by rows, stopping at the first and the last.
    void moveCurrent(int rows);
    // The entries shown, for tests.
    QStringList labels() const;

signals:
    // The entry at row was clicked.
    void chosen(int row);

private:
    void place();

    QPlainTextEdit* m_page;
};
