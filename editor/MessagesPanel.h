// MessagesPanel: the Messages list under the document windows: what the last check of the
// active page found, one row a message ("Line n, Col m: text" and its kind), in the order of the
// page. A click or Enter on a row selects the place in the page. Beside it, a figure for the
// status line with the check's counts (or "Checking…", or "Check failed").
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

signals:
    // A row was chosen and its place selected: the page may take the keys.
    void placeChosen();

private:
    void refresh();
    void choose(const QModelIndex& index);
    void shown(int index);

    QTreeView* m_list = nullptr;
    MessagesModel* m_model = nullptr;
    QLabel* m_figure = nullptr;
    QPointer<PageCheck> m_check;
    QMetaObject::Connection m_followed[2];
};
