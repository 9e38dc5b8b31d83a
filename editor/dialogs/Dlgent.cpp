#include "Dlgent.h"

#include "DialogParts.h"
#include "Label3d.h"
#include "LineField.h"

#include <QFrame>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>

namespace {

constexpr int kColumns = 14;
constexpr int kItemHeight = 16;

} // namespace

TEntDlg::TEntDlg(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("EntDlg"));
    DialogParts::makeFixedDialog(this, QStringLiteral("Dialog"), 471, 330);
    const QFont arial = DialogParts::arial(13);

    DialogParts::picture(this, QRect(8, 4, 48, 40));
    DialogParts::title(this, QStringLiteral("Entities"), 27, QRect(64, 8, 399, 34));

    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bevel->setGeometry(8, 48, 455, 240);

    // Items flow down a column and on into the next, 14 columns across the box, as a
    // multi-column list box lays them out; what does not fit scrolls sideways.
    listEntity = new QListWidget(this);
    listEntity->setObjectName(QStringLiteral("listEntity"));
    listEntity->setGeometry(15, 55, 441, 193);
    listEntity->setFont(arial);
    listEntity->setViewMode(QListView::ListMode);
    listEntity->setFlow(QListView::TopToBottom);
    listEntity->setWrapping(true);
    listEntity->setResizeMode(QListView::Adjust);
    listEntity->setMovement(QListView::Static);
    listEntity->setUniformItemSizes(true);
    listEntity->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    listEntity->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    const int inner = 441 - 2 * listEntity->frameWidth();
    listEntity->setGridSize(QSize(inner / kColumns, kItemHeight));
    listEntity->setSelectionMode(QAbstractItemView::SingleSelection);
    listEntity->setFocusPolicy(Qt::StrongFocus);
    listEntity->installEventFilter(this);

    txtPicked = LineField::create(this, "txtPicked", QRect(15, 258, 353, 22));
    txtPicked->setFont(arial);
    // While the grid has the focus the field keeps its caret and selection: the references go
    // there.
    txtPicked->setKeepsSelection(true);
    ClearBtn = new QPushButton(QStringLiteral("&Clear"), this);
    ClearBtn->setObjectName(QStringLiteral("ClearBtn"));
    ClearBtn->setGeometry(376, 256, 80, 25);
    ClearBtn->setAutoDefault(false);

    OKBtn = DialogParts::okButton(this, QRect(8, 297, 85, 27), false);
    CancelBtn = DialogParts::cancelButton(this, QRect(102, 297, 85, 27));
    HelpBtn = DialogParts::helpButton(this, 6, QRect(196, 297, 85, 27));

    connect(listEntity, &QListWidget::itemClicked, this, &TEntDlg::listEntityClick);
    connect(ClearBtn, &QPushButton::clicked, this, &TEntDlg::ClearBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TEntDlg::OKBtnClick);

    setTabOrder(listEntity, txtPicked);
    setTabOrder(txtPicked, ClearBtn);
    setTabOrder(ClearBtn, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, HelpBtn);
    OKBtn->setFocus();

    FormCreate();
}

void TEntDlg::FormCreate() {
    auto add = [this](int first, int last) {
        for (int code = first; code <= last; ++code) {
            Entities << QStringLiteral("&#%1;").arg(code);
            auto* item = new QListWidgetItem(QString(QChar(code)), listEntity);
            item->setTextAlignment(Qt::AlignCenter);
        }
    };
    // The control characters and the range 127-160 show nothing useful; 255 is left out too.
    add(32, 126);
    add(161, 254);
}

void TEntDlg::SetInitialText(const QString& text) {
    txtPicked->setText(text);
}

void TEntDlg::listEntityClick() {
    const int row = listEntity->currentRow();
    if (row < 0 || row >= Entities.size())
        return;
    // The reference goes after the field's selection, which stays in the text.
    txtPicked->insert(txtPicked->selectedText() + Entities.at(row));
}

bool TEntDlg::eventFilter(QObject* watched, QEvent* event) {
    // Space and Enter add the current character, as a click does; Enter does not press OK.
    if (watched == listEntity && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) {
            listEntityClick();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TEntDlg::ClearBtnClick() {
    txtPicked->clear();
}

void TEntDlg::OKBtnClick() {
    TagText = txtPicked->text();
    accept();
}
