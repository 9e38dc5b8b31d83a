/*
 * Lets the user set up a horizontal rule and builds its HR tag. Digits are typed or stepped with
 * TSpinButton, and the dialog's event filter watches the fields: it drops unwanted keys and limits
 * the width when the focus moves on. OK takes a snapshot of the controls with fields() and hands
 * it to BuildRule, which knows nothing of the dialog. Reading a number can throw, so the arrow
 * handlers and the exit check run through the Errors wrappers.
 */
#include "Dlghr.h"

#include "DialogParts.h"
#include "DigitFilter.h"
#include "Errors.h"
#include "Label3d.h"
#include "LineField.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QToolButton>
#include <iterator>

namespace {

// The height has one upper limit for its up arrow; the width has two, and widthBound picks between
// them by the PerCent box.
constexpr int kMaxHeight = 255;
constexpr int kMaxPercent = 100;
constexpr int kMaxPixels = 1278;

// "0" is the field's way of saying "no such attribute"; an emptied field says the same.
bool hasValue(const QString& field) {
    return !field.isEmpty() && field != QLatin1String("0");
}

// The field as a whole number; a field that holds none (only an empty one can, given the
// digit filter) is reported as the conversion error it is.
int fieldValue(const LineField* field) {
    bool ok = false;
    const int v = field->text().toInt(&ok, 10);
    // Qt does not support exceptions that leave a slot or an event handler, so a new caller of
    // this function needs an Errors wrapper as well.
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(field->text()));
    return v;
}

} // namespace

// Adds the attributes in a fixed order and leaves out those without a value. Size 3, width 50 with
// percent and placement Center give SIZE=3 WIDTH=50% ALIGN=Center; size 0 and width 0 with no
// placement and no NOSHADE give a bare HR tag.
QString BuildRule(const RuleFields& f) {
    QString tag = QStringLiteral("<HR");
    if (hasValue(f.size))
        tag += QStringLiteral(" SIZE=") + f.size;
    if (hasValue(f.width)) {
        tag += QStringLiteral(" WIDTH=") + f.width;
        // The sign belongs to the width, so the percent flag, which is on when the dialog opens,
        // adds nothing to a rule without one.
        if (f.percent)
            tag += QLatin1Char('%');
    }
    if (!f.align.isEmpty())
        tag += QStringLiteral(" ALIGN=") + f.align;
    if (f.noShade)
        tag += QStringLiteral(" NOSHADE");
    tag += QLatin1Char('>');
    return tag;
}

// Two arrow buttons that act as one focus stop. The widget itself takes the focus and the buttons
// refuse it; their clicks are passed on as UpClick and DownClick, and the owner decides what a
// step means.
TSpinButton::TSpinButton(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    auto arrow = [this](Qt::ArrowType type, const char* name) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setArrowType(type);
        b->setFocusPolicy(Qt::NoFocus);
        // Pressing an arrow moves the focus here, so leaving a field runs its exit check first.
        connect(b, &QToolButton::pressed, this, [this] { setFocus(Qt::MouseFocusReason); });
        return b;
    };
    m_up = arrow(Qt::UpArrow, "UpButton");
    m_down = arrow(Qt::DownArrow, "DownButton");
    connect(m_up, &QToolButton::clicked, this, &TSpinButton::UpClick);
    connect(m_down, &QToolButton::clicked, this, &TSpinButton::DownClick);
}

// The keys go through click(), so they take the same path as the mouse. Other keys go to the base
// class, which leaves them for the dialog.
void TSpinButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Up)
        m_up->click();
    else if (event->key() == Qt::Key_Down)
        m_down->click();
    else
        QWidget::keyPressEvent(event);
}

void TSpinButton::resizeEvent(QResizeEvent*) {
    const int half = height() / 2;
    m_up->setGeometry(0, 0, width(), half);
    // The lower button takes the remainder, so an odd height leaves no gap: 23 is split into 11
    // and 12.
    m_down->setGeometry(0, half, width(), height() - half);
}

void TSpinButton::paintEvent(QPaintEvent*) {
    if (!hasFocus())
        return;
    QPainter p(this);
    QStyleOptionFocusRect opt;
    opt.initFrom(this);
    opt.rect = rect();
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &opt, &p, this);
}

THRDlg::THRDlg(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("HRDlg"));
    DialogParts::makeFixedDialog(this, QStringLiteral("Horizontal Rule"), 290, 230);

    DialogParts::picture(this, QRect(8, 8, 48, 44));
    DialogParts::title(this, QStringLiteral("Create Horizontal Rule"), 19, QRect(62, 8, 220, 48))
        ->setWordWrap(true);

    auto* bevel = new QFrame(this);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    bevel->setGeometry(8, 60, 274, 126);

    auto label = [this](const QString& text, const QRect& r) {
        auto* l = new QLabel(text, this);
        l->setGeometry(r);
        return l;
    };
    // Makes a digits-only field that starts at "0". The event filter installed here brings its key
    // presses and focus changes to THRDlg::eventFilter.
    auto number = [this](const char* name, int maxLength, const QRect& r) {
        LineField* e = LineField::create(this, name, r);
        e->setText(QStringLiteral("0"));
        e->setFont(DialogParts::arial(12));
        e->setMaxLength(maxLength);
        DigitFilter::attach(e);
        e->installEventFilter(this);
        return e;
    };
    auto spin = [this](const char* name, const QRect& r) {
        auto* s = new TSpinButton(this);
        s->setObjectName(QString::fromLatin1(name));
        s->setGeometry(r);
        return s;
    };

    label(QStringLiteral("Rule Height:"), QRect(16, 71, 82, 16));
    // Three digits are enough for the height limit of 255, and the width gets four for its pixel
    // limit of 1278.
    txtSize = number("txtSize", 3, QRect(100, 68, 44, 22));
    TSpinButton* sbSize = spin("sbSize", QRect(145, 68, 16, 22));
    label(QStringLiteral("Rule Width:"), QRect(16, 99, 82, 16));
    txtWidth = number("txtWidth", 4, QRect(100, 96, 44, 22));
    TSpinButton* sbWidth = spin("sbWidth", QRect(145, 96, 16, 22));
    cbPercent = new QCheckBox(QStringLiteral("PerCent"), this);
    cbPercent->setObjectName(QStringLiteral("cbPercent"));
    cbPercent->setGeometry(176, 97, 90, 20);
    cbPercent->setChecked(true);
    // Ticking the box lowers the width limit, so leaving it repeats the check: a width of 500
    // pixels becomes 100 once PerCent is ticked and the focus moves on.
    cbPercent->installEventFilter(this);

    label(QStringLiteral("Placement:"), QRect(16, 126, 82, 16));
    lbAlign = new QListWidget(this);
    lbAlign->setObjectName(QStringLiteral("lbAlign"));
    lbAlign->addItems({QStringLiteral("Center"), QStringLiteral("Right"), QStringLiteral("Left")});
    lbAlign->setSelectionMode(QAbstractItemView::SingleSelection);
    lbAlign->setGeometry(100, 124, 70, 54);
    // Matches the starting width of "0". txtWidthChange is connected only later, so it has not run
    // for that first text.
    lbAlign->setEnabled(false);

    label(QStringLiteral("No Shade:"), QRect(180, 126, 66, 16));
    cbShade = new QCheckBox(this);
    cbShade->setObjectName(QStringLiteral("cbShade"));
    cbShade->setGeometry(250, 124, 20, 20);

    // OKBtnClick builds the tag and then accepts, so the button must not close the dialog by
    // itself.
    QPushButton* ok = DialogParts::okButton(this, QRect(8, 196, 85, 27), false);
    QPushButton* cancel = DialogParts::cancelButton(this, QRect(102, 196, 85, 27));
    QPushButton* help =
        DialogParts::helpButton(this, 6, QRect(196, 196, 85, 27), QStringLiteral("HelpBtn"));

    connect(sbSize, &TSpinButton::UpClick, this, Errors::guarded(this, &THRDlg::sbSizeUpClick));
    connect(sbSize, &TSpinButton::DownClick, this, Errors::guarded(this, &THRDlg::sbSizeDownClick));
    connect(sbWidth, &TSpinButton::UpClick, this, Errors::guarded(this, &THRDlg::sbWidthUpClick));
    connect(sbWidth, &TSpinButton::DownClick, this,
            Errors::guarded(this, &THRDlg::sbWidthDownClick));
    // textChanged also reports text set by code, so a step of the arrows or a limited width
    // updates the placement list just as typing does.
    connect(txtWidth, &QLineEdit::textChanged, this, &THRDlg::txtWidthChange);
    connect(ok, &QPushButton::clicked, this, &THRDlg::OKBtnClick);
    connect(cancel, &QPushButton::clicked, this, &THRDlg::CancelBtnClick);

    // The focus starts on OK, and this array gives the tab order from there; the loop links
    // neighbouring entries.
    QWidget* order[] = {ok,      cancel,    sbSize,  txtSize, txtWidth,
                        sbWidth, cbPercent, lbAlign, cbShade, help};
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    ok->setFocus();
}

RuleFields THRDlg::fields() const {
    RuleFields f;
    f.size = txtSize->text();
    f.width = txtWidth->text();
    f.percent = cbPercent->isChecked();
    const QList<QListWidgetItem*> chosen = lbAlign->selectedItems();
    // With nothing selected the placement stays empty, and BuildRule then writes no ALIGN.
    f.align = chosen.isEmpty() ? QString() : chosen.first()->text();
    f.noShade = cbShade->isChecked();
    return f;
}

// Read afresh at each use, because the box can change between two clicks.
int THRDlg::widthBound() const {
    return cbPercent->isChecked() ? kMaxPercent : kMaxPixels;
}

// Steps by one and stops at the limit: 254 becomes 255, and 255 stays. An empty field raises the
// conversion error instead of counting as 0.
void THRDlg::sbSizeUpClick() {
    const int v = fieldValue(txtSize);
    if (v < kMaxHeight)
        txtSize->setText(QString::number(v + 1));
}

void THRDlg::sbSizeDownClick() {
    const int v = fieldValue(txtSize);
    if (v > 0)
        txtSize->setText(QString::number(v - 1));
}

// Pressing the arrow takes the focus from the field first, so the exit check comes before the
// step. A typed 150 with PerCent ticked is cut to 100 on the press, and the click then leaves it
// at 100.
void THRDlg::sbWidthUpClick() {
    const int v = fieldValue(txtWidth);
    if (v < widthBound())
        txtWidth->setText(QString::number(v + 1));
}

void THRDlg::sbWidthDownClick() {
    const int v = fieldValue(txtWidth);
    if (v > 0)
        txtWidth->setText(QString::number(v - 1));
}

// Writes to the field only when the value is above the limit, so a valid entry stays as typed.
void THRDlg::txtWidthExit() {
    if (fieldValue(txtWidth) > widthBound())
        txtWidth->setText(QString::number(widthBound()));
}

void THRDlg::txtWidthChange() {
    // A placement only means something for a rule with a width.
    if (txtWidth->text() == QLatin1String("0")) {
        lbAlign->setEnabled(false);
        // Disabling the list would keep its selection, and fields() would still read it; clearing
        // it keeps ALIGN out of a rule whose width is "0".
        lbAlign->selectionModel()->clear();
    } else {
        lbAlign->setEnabled(true);
    }
}

void THRDlg::OKBtnClick() {
    TagText = BuildRule(fields());
    accept();
}

void THRDlg::CancelBtnClick() {} // the button's own rejection closes the dialog

// Serves both number fields, not only the height.
bool THRDlg::txtSizeKeyPress(const QKeyEvent& key) const {
    return DigitFilter::discards(key);
}

bool THRDlg::eventFilter(QObject* watched, QEvent* event) {
    // Returning true swallows the key before the field sees it, so a selection in the field is not
    // replaced.
    if (event->type() == QEvent::KeyPress && (watched == txtSize || watched == txtWidth) &&
        txtSizeKeyPress(*static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::FocusOut && (watched == txtWidth || watched == cbPercent)) {
        // Only a move of the focus inside the dialog leaves the field; another window
        // coming to the front (the error box among them) does not.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // The event is not swallowed here: it goes on to the base class and then to the widget,
        // which needs it to finish its own loss of focus.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            Errors::guard([this] { txtWidthExit(); });
    }
    return QDialog::eventFilter(watched, event);
}
