#include "MessagesPanel.h"

#include "CheckColours.h"
#include "PageCheck.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>
#include <QStyle>
#include <QTreeView>
#include <algorithm>
#include <optional>

class MessagesModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Shows rows in the palette, unless they are shown already.
    bool show(const std::vector<CheckMessage>& rows, const QPalette& palette) {
        if (rows == m_messages && palette == m_palette)
            return false;
        beginResetModel();
        m_messages = rows;
        if (palette != m_palette || m_colours.isEmpty()) {
            m_palette = palette;
            m_colours = CheckColours::colours(palette); // asked of every row the list lays out
        }
        endResetModel();
        return true;
    }
    const CheckMessage* message(int row) const {
        return row >= 0 && row < int(m_messages.size()) ? &m_messages[std::size_t(row)] : nullptr;
    }
    // The row of the message m (the first, if it stands twice), or -1.
    int rowOf(const CheckMessage& m) const {
        const auto it = std::find(m_messages.begin(), m_messages.end(), m);
        return it == m_messages.end() ? -1 : int(it - m_messages.begin());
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
            return m_colours.value(m.kind);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        return section == 0 ? QStringLiteral("Kind") : QStringLiteral("Message");
    }

private:
    QPalette m_palette;
    QList<QColor> m_colours; // of the kinds, in the palette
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
    m_list = new MessagesView(this);
    m_list->setObjectName(QStringLiteral("MessagesList"));
    m_list->setAccessibleName(QStringLiteral("Messages"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    // Kept in place by pixels when rows come and go above those in view.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setAllColumnsShowFocus(true);
    m_list->setModel(m_model);
    m_list->header()->setStretchLastSection(true);
    // The kinds' column as wide as the widest kind's name: fitted to its contents, it would
    // measure every row each time the rows change.
    int kindWidth = m_list->fontMetrics().horizontalAdvance(QStringLiteral("Kind"));
    for (int k = 0; k < CheckMessage::KindCount; ++k)
        kindWidth = std::max(kindWidth, m_list->fontMetrics().horizontalAdvance(
                                            CheckMessage::kindName(CheckMessage::Kind(k))));
    m_list->header()->setSectionResizeMode(0, QHeaderView::Interactive);
    m_list->header()->resizeSection(
        0, kindWidth + 3 * m_list->style()->pixelMetric(QStyle::PM_HeaderMargin));
    setWidget(m_list);
    connect(m_list, &QTreeView::clicked, this, &MessagesPanel::choose);
    connect(m_list, &QTreeView::activated, this, &MessagesPanel::choose);

    m_figure = new QLabel;
    m_figure->setObjectName(QStringLiteral("lblCheck"));
}

void MessagesPanel::takeFocus() {
    show();
    raise();
    if (!m_list->currentIndex().isValid() && m_model->rowCount(QModelIndex()) > 0)
        m_list->setCurrentIndex(m_model->index(0, 0));
    m_list->setFocus(Qt::ShortcutFocusReason);
}

bool MessagesPanel::hasListFocus() const {
    return m_list->hasFocus();
}

void MessagesPanel::setCheck(PageCheck* check) {
    if (check == m_check && check)
        return;
    for (QMetaObject::Connection& c : m_followed)
        disconnect(c);
    m_check = check;
    if (check) {
        m_followed[0] = connect(check, &PageCheck::changed, this, [this] { refresh(true); });
        m_followed[1] = connect(check, &PageCheck::shown, this, &MessagesPanel::shown);
    }
    // Another page's list starts at its top, with no row chosen.
    refresh(false);
}

void MessagesPanel::refresh(bool keepPlace) {
    // A hidden list is brought up to date when it shows: while spelling follows the scrolling
    // its rows change with every screen, and laying them out costs more than the spelling.
    if (!isVisible()) {
        m_stale = true;
        showStatus();
        return;
    }
    rebuild(keepPlace);
}

void MessagesPanel::rebuild(bool keepPlace) {
    m_stale = false;
    // Where the list stands: the message of its current row, and the row its view is kept by
    // (the current one while it is in view, else the top one) with its height in the view.
    const QModelIndex current = keepPlace ? m_list->currentIndex() : QModelIndex();
    QModelIndex anchor = current;
    if (keepPlace &&
        (!anchor.isValid() || !m_list->viewport()->rect().intersects(m_list->visualRect(anchor))))
        anchor = m_list->indexAt(QPoint(1, 1));
    const CheckMessage* was = m_model->message(current.row());
    const CheckMessage* kept = m_model->message(anchor.row());
    const std::optional<CheckMessage> wasCurrent =
        was ? std::optional<CheckMessage>(*was) : std::nullopt;
    const std::optional<CheckMessage> keptBy =
        kept ? std::optional<CheckMessage>(*kept) : std::nullopt;
    const int keptAt = anchor.isValid() ? m_list->visualRect(anchor).top() : 0;

    static const std::vector<CheckMessage> none;
    if (m_model->show(m_check ? m_check->listed() : none, m_list->palette())) {
        // The rows changed (a check, or lines scrolled in and spelt): the same message stays
        // current where it is still listed, and the view stays where it was.
        if (wasCurrent) {
            const int row = m_model->rowOf(*wasCurrent);
            if (row >= 0)
                m_list->selectionModel()->setCurrentIndex(m_model->index(row, 1),
                                                          QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
        }
        const int row = keptBy ? m_model->rowOf(*keptBy) : -1;
        if (row >= 0) {
            // Laid out first: the scroll bar's range is that of the rows now.
            const int top = m_list->visualRect(m_model->index(row, 1)).top();
            QScrollBar* bar = m_list->verticalScrollBar();
            bar->setValue(bar->value() + top - keptAt);
        }
    }
    showStatus();
}

void MessagesPanel::showStatus() {
    const QString status = m_check ? m_check->status() : QString();
    m_figure->setText(status);
    m_figure->setAccessibleName(status);
}

void MessagesPanel::showEvent(QShowEvent* event) {
    QDockWidget::showEvent(event);
    if (m_stale)
        rebuild(true);
}

void MessagesPanel::choose(const QModelIndex& index) {
    if (!m_check || !index.isValid())
        return;
    m_check->goTo(index.row());
    emit placeChosen();
}

void MessagesPanel::shown(int index) {
    if (m_stale)
        rebuild(true); // index is a row of the list as it is now, shown or not
    m_list->setCurrentIndex(m_model->index(index, 1));
    m_list->scrollTo(m_model->index(index, 1));
}
