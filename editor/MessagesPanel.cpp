#include "MessagesPanel.h"

#include "CheckColours.h"
#include "PageCheck.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTreeView>

class MessagesModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void show(const PageCheck* check) {
        beginResetModel();
        m_messages = check ? check->messages() : std::vector<CheckMessage>();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : int(m_messages.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 2; }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= int(m_messages.size()))
            return {};
        const CheckMessage& m = m_messages[std::size_t(index.row())];
        if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
            if (index.column() == 0)
                return CheckMessage::kindName(m.kind);
            // One line in the list: a message of several lines is joined.
            QString text = m.text;
            text.replace(u'\n', u' ');
            return QStringLiteral("Line %1, Col %2: %3")
                .arg(m.line + 1)
                .arg(m.column + 1)
                .arg(text);
        }
        if (role == Qt::ForegroundRole && index.column() == 0)
            return CheckColours::colour(m.kind, m_palette);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return section == 0 ? QStringLiteral("Kind") : QStringLiteral("Message");
    }

    QPalette m_palette;

private:
    std::vector<CheckMessage> m_messages;
};

namespace {

// Enter on a row chooses it, as a click does.
class MessagesView : public QTreeView {
public:
    using QTreeView::QTreeView;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            currentIndex().isValid()) {
            emit activated(currentIndex());
            return;
        }
        QTreeView::keyPressEvent(event);
    }
};

} // namespace

MessagesPanel::MessagesPanel(QWidget* parent) : QDockWidget(QStringLiteral("Messages"), parent) {
    setObjectName(QStringLiteral("Messages"));
    setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    setAllowedAreas(Qt::BottomDockWidgetArea | Qt::TopDockWidgetArea);
    m_model = new MessagesModel(this);
    m_model->m_palette = palette();
    m_list = new MessagesView(this);
    m_list->setObjectName(QStringLiteral("MessagesList"));
    m_list->setAccessibleName(QStringLiteral("Messages"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setModel(m_model);
    m_list->header()->setStretchLastSection(true);
    m_list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setWidget(m_list);
    connect(m_list, &QTreeView::clicked, this, &MessagesPanel::choose);
    connect(m_list, &QTreeView::activated, this, &MessagesPanel::choose);

    m_figure = new QLabel;
    m_figure->setObjectName(QStringLiteral("lblCheck"));
}

void MessagesPanel::setCheck(PageCheck* check) {
    if (check == m_check && check)
        return;
    for (QMetaObject::Connection& c : m_followed)
        disconnect(c);
    m_check = check;
    if (check) {
        m_followed[0] = connect(check, &PageCheck::changed, this, &MessagesPanel::refresh);
        m_followed[1] = connect(check, &PageCheck::shown, this, &MessagesPanel::shown);
    }
    refresh();
}

void MessagesPanel::refresh() {
    m_model->m_palette = m_list->palette();
    m_model->show(m_check);
    const QString status = m_check ? m_check->status() : QString();
    m_figure->setText(status);
    m_figure->setAccessibleName(status);
}

void MessagesPanel::choose(const QModelIndex& index) {
    if (!m_check || !index.isValid())
        return;
    m_check->goTo(index.row());
    emit placeChosen();
}

void MessagesPanel::shown(int index) {
    m_list->setCurrentIndex(m_model->index(index, 1));
    m_list->scrollTo(m_model->index(index, 1));
}
