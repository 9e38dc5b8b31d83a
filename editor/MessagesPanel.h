// MessagesPanel: the Messages list under the document windows: what the last check of the
// active page found, one row a message ("Line n, Col m: text" and its kind), the misspelt words
// of the lines spelt among them, in the order of the page; as scrolling spells more lines, the
// rows change under a current row and a view that stay where they were. A click or Enter on a
// row selects the place in the page; F6 goes from the page to the list and back. Beside it, a
// figure for the status line with the check's counts (or "Checking…", or "Check failed").
#pragma once

#include <QDockWidget>
#include <QPointer>

class PageCheck;
class QLabel;
class QTreeView;
class MessagesModel;

class MessagesPanel : public QDockWidget {
    Q_OBJECT
public:
    explicit MessagesPanel(QWidget* parent = nullptr);

    // Lists check's messages from now on, following its changes; nullptr lists none.
    void setCheck(PageCheck* check);
    QLabel* statusFigure() const { return m_figure; }
    // Shows the list and gives it the keys, at its current row or else its first.
    void takeFocus();
    bool hasListFocus() const;

signals:
    // A row was chosen and its place selected: the page may take the keys.
    void placeChosen();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Shows the check's rows; keepPlace: where they follow a change of the same page's check.
    void refresh(bool keepPlace);
    void rebuild(bool keepPlace); // refresh, shown or not
    void showStatus();
    void choose(const QModelIndex& index);
    void shown(int index);

    QTreeView* m_list = nullptr;
    MessagesModel* m_model = nullptr;
    QLabel* m_figure = nullptr;
    QPointer<PageCheck> m_check;
    QMetaObject::Connection m_followed[2];
    bool m_stale = false; // rows changed while the list was hidden
};
