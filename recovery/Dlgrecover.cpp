/*
 * Builds a list of recovery copies with a check box on each row, and three buttons to answer with.
 * setEntries() adds one row per entry in the same order, so a row's index is also its index in
 * m_entries; chosen() and updateButtons() both rely on that. A change to a row reaches
 * updateButtons() through itemChanged. The dialog touches no copy itself: a button only closes it,
 * leaving choice() and chosen() to tell the outcome.
 */
#include "Dlgrecover.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TRecoverDlg::TRecoverDlg(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("RecoverDlg"));
    setWindowTitle(QStringLiteral("Recover Pages"));
    auto* layout = new QVBoxLayout(this);

    lblIntro = new QLabel(
        QStringLiteral("Kedo did not end normally the last time, and these pages had changes "
                       "that were not saved. Recover opens the checked pages as changed pages; "
                       "Discard deletes their copies. Close keeps every copy for the next start."),
        this);
    lblIntro->setObjectName(QStringLiteral("lblIntro"));
    lblIntro->setWordWrap(true);
    layout->addWidget(lblIntro);

    listCopies = new QTreeWidget(this);
    listCopies->setObjectName(QStringLiteral("listCopies"));
    listCopies->setRootIsDecorated(false);
    listCopies->setUniformRowHeights(true);
    listCopies->setHeaderLabels(
        {QStringLiteral("Page"), QStringLiteral("Copied"), QStringLiteral("Size")});
    listCopies->header()->setStretchLastSection(false);
    listCopies->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    listCopies->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    listCopies->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    layout->addWidget(listCopies, 1);
    connect(listCopies, &QTreeWidget::itemChanged, this, [this] { updateButtons(); });

    auto* buttons = new QDialogButtonBox(this);
    cmdRecover = buttons->addButton(QStringLiteral("&Recover"), QDialogButtonBox::AcceptRole);
    cmdRecover->setObjectName(QStringLiteral("cmdRecover"));
    cmdDiscard = buttons->addButton(QStringLiteral("&Discard"), QDialogButtonBox::DestructiveRole);
    cmdDiscard->setObjectName(QStringLiteral("cmdDiscard"));
    cmdClose = buttons->addButton(QStringLiteral("&Close"), QDialogButtonBox::RejectRole);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdRecover->setDefault(true);
    layout->addWidget(buttons);
    // Recover and Discard both end in accept(), so the dialog's result cannot tell them apart;
    // m_choice does, and is set first so that whatever accept() signals already finds it.
    connect(cmdRecover, &QPushButton::clicked, this, [this] {
        m_choice = Choice::Recover;
        accept();
    });
    connect(cmdDiscard, &QPushButton::clicked, this, [this] {
        m_choice = Choice::Discard;
        accept();
    });
    // Leaves m_choice alone, which starts out as Keep.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(640, 320);
}

void TRecoverDlg::setEntries(const QList<RecoveryEntry>& entries) {
    // Stored before the rows are built, because filling them emits itemChanged and updateButtons()
    // then looks the rows up here.
    m_entries = entries;
    const QLocale locale;
    listCopies->clear();
    for (const RecoveryEntry& e : entries) {
        auto* item = new QTreeWidgetItem(listCopies);
        const bool good = e.problem.isEmpty();
        // Both values go into one arg() call, so a "%2" inside a page's path is not taken for a
        // placeholder.
        item->setText(0,
                      good ? e.page
                           : QStringLiteral("Cannot be recovered: %1 (%2)").arg(e.page, e.problem));
        item->setText(1, locale.toString(e.written.toLocalTime(), QLocale::ShortFormat));
        item->setText(2, good ? QStringLiteral("%1 characters").arg(locale.toString(e.size))
                              : QStringLiteral("%1 bytes").arg(locale.toString(e.size)));
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // What cannot be recovered is kept unless the user asks for it to go.
        item->setCheckState(0, good ? Qt::Checked : Qt::Unchecked);
    }
    if (listCopies->topLevelItemCount() > 0)
        listCopies->setCurrentItem(listCopies->topLevelItem(0));
    // With no entries no row has emitted itemChanged, and this call is what disables both buttons.
    updateButtons();
}

// With three rows and the first and last checked, this gives 0 and 2.
QList<int> TRecoverDlg::chosen() const {
    QList<int> checked;
    for (int i = 0; i < listCopies->topLevelItemCount(); ++i)
        if (listCopies->topLevelItem(i)->checkState(0) == Qt::Checked)
            checked << i;
    return checked;
}

// Recover needs at least one checked entry without a problem, Discard any checked entry. With only
// a damaged copy checked, Recover is off and Discard on; with a good one checked too, both are on
// and chosen() includes the damaged one.
void TRecoverDlg::updateButtons() {
    bool anyGood = false;
    const QList<int> checked = chosen();
    for (int i : checked)
        anyGood = anyGood || m_entries.value(i).problem.isEmpty();
    cmdRecover->setEnabled(anyGood);
    cmdDiscard->setEnabled(!checked.isEmpty());
}
