/*
 * Gathers a page title, a background and four text colours, and turns them into the opening lines
 * of an HTML page. Each colour panel keeps its current colours in its own palette, so the preview
 * is also where the choice is stored. On OK, fields() reads the widgets into a plain
 * NewPageFields, and BuildPageSkeleton, with the help of BodyAttributes and ColorToHex, makes the
 * text from it without touching the dialog. The result is stored in PageLines and CaretPos for the
 * caller to read.
 */
#include "Dlgnew.h"

#include "DialogParts.h"
#include "LineField.h"
#include "Paths.h"
#include "Prompts.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPushButton>

namespace {
constexpr int kHelpContext = 2;
const char* const kPanelHint = "Click here to change color.";
} // namespace

// The lowest byte of a TColor is red, so the bytes are written from low to high: 0x00FF0000, which
// is blue, gives "0000FF". The zero fill to two digits keeps each colour six characters long.
QString ColorToHex(TColor color) {
    const quint32 v = quint32(color);
    return QStringLiteral("%1%2%3")
        .arg(v & 0xff, 2, 16, QLatin1Char('0'))
        .arg((v >> 8) & 0xff, 2, 16, QLatin1Char('0'))
        .arg((v >> 16) & 0xff, 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString BodyAttributes(const NewPageFields& f) {
    QString out;
    // The two-argument arg() replaces both places in one pass, so a picture name that itself
    // contains "%1" comes out unchanged.
    auto attr = [&out](const char* name, const QString& value) {
        out += QStringLiteral(" %1=\"%2\"").arg(QLatin1String(name), value);
    };
    // A chosen background colour wins over a picture name; the two never appear together.
    if (f.background)
        attr("BGCOLOR", ColorToHex(f.backgroundColor));
    else if (!f.backgroundGraphic.isEmpty())
        attr("BACKGROUND", f.backgroundGraphic);
    // The four text colours do not depend on each other or on the background; an unchecked one
    // leaves no attribute.
    if (f.text)
        attr("TEXT", ColorToHex(f.textColor));
    if (f.link)
        attr("LINK", ColorToHex(f.linkColor));
    if (f.aLink)
        attr("ALINK", ColorToHex(f.aLinkColor));
    if (f.vLink)
        attr("VLINK", ColorToHex(f.vLinkColor));
    return out;
}

PageSkeleton BuildPageSkeleton(const NewPageFields& f) {
    PageSkeleton s;
    s.lines << QStringLiteral("<HTML>") << QStringLiteral("<HEAD>")
            << QStringLiteral("<TITLE>") + f.title + QStringLiteral("</TITLE>")
            << QStringLiteral("</HEAD>")
            << QStringLiteral("<BODY") + BodyAttributes(f) + QStringLiteral(">");
    // The sum must be taken while the list holds just the five lines before the caret. With an
    // empty title and no attributes they count 8 + 8 + 17 + 9 + 8, so the caret offset is 50.
    for (const QString& line : s.lines)
        s.caretPos += int(line.size()) + 2; // each line is followed by CR LF
    // The empty string is the sixth line, where the caret offset points.
    s.lines << QString() << QStringLiteral(" ") << QStringLiteral("</BODY>")
            << QStringLiteral("</HTML>");
    return s;
}

TColorPanel::TColorPanel(QWidget* parent) : QLabel(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAlignment(Qt::AlignCenter);
    // Plain text keeps QLabel from reading a caption as rich text, which would bring in formatting
    // of its own.
    setTextFormat(Qt::PlainText);
    // A child widget does not paint its own Window colour by default; without this the colour
    // given to setColor would not show.
    setAutoFillBackground(true);
    setToolTip(QString::fromLatin1(kPanelHint));
}

// The setters name no colour group and so change them all, which makes the Active group a valid
// one to read even while the window is inactive.
QColor TColorPanel::color() const {
    return palette().color(QPalette::Active, QPalette::Window);
}

void TColorPanel::setColor(const QColor& color) {
    QPalette pal = palette();
    pal.setColor(QPalette::Window, color);
    setPalette(pal);
}

QColor TColorPanel::fontColor() const {
    return palette().color(QPalette::Active, QPalette::WindowText);
}

void TColorPanel::setFontColor(const QColor& color) {
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, color);
    setPalette(pal);
}

// The click counts on release and only inside the panel, so the user can drop it by dragging off
// before letting go.
void TColorPanel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

TNewDlg::TNewDlg(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("NewDlg"));
    DialogParts::makeFixedDialog(this, QStringLiteral("New Page Setup"), 407, 354);
    const QFont arialBold = DialogParts::arial(11, true);

    DialogParts::picture(this, QRect(8, 6, 48, 48));
    DialogParts::title(this, QStringLiteral("Create New Page"), 32, QRect(60, 12, 339, 42))
        ->setFont(DialogParts::font(QStringLiteral("MS Sans Serif"), 32, true));

    auto group = [&](const char* name, const QString& caption, const QRect& r) {
        auto* g = new QGroupBox(caption, this);
        g->setObjectName(QString::fromLatin1(name));
        g->setFont(arialBold);
        g->setGeometry(r);
        return g;
    };

    QGroupBox* GroupBox3 = group("GroupBox3", QStringLiteral("Title"), QRect(8, 60, 391, 50));
    txtTitle = LineField::create(GroupBox3, "txtTitle", QRect(10, 20, 371, 22));

    QGroupBox* GroupBox2 =
        group("GroupBox2", QStringLiteral("Background Graphic"), QRect(8, 114, 391, 50));
    txtBackground = LineField::create(GroupBox2, "txtBackground", QRect(10, 20, 286, 22));
    bBrowse = new QPushButton(QStringLiteral("&Browse"), GroupBox2);
    bBrowse->setObjectName(QStringLiteral("bBrowse"));
    bBrowse->setGeometry(304, 18, 77, 26);
    // Push buttons in a QDialog are auto-default unless told otherwise; this keeps Enter from
    // opening the file dialog when Browse has the focus.
    bBrowse->setAutoDefault(false);

    QGroupBox* GroupBox1 = group("GroupBox1", QStringLiteral("Colors"), QRect(8, 168, 391, 144));
    // One line of the Colors group. The pointers to the member pointers let a single loop create
    // the widgets and fill in the dialog's fields.
    struct Row {
        QCheckBox** box;
        const char* boxName;
        const char* caption;
        TColorPanel** panel;
        const char* panelName;
        const char* text;
        QColor font;
    };
    const Row rows[] = {
        {&cbBackground, "cbBackground", "&Background", &pBackground, "pBackground", "", Qt::black},
        {&cbText, "cbText", "Text", &pText, "pText", "This is how Text will look.", Qt::black},
        {&cbLink, "cbLink", "Link", &pLink, "pLink", "This is how a Link will look.", Qt::blue},
        {&cbALink, "cbALink", "Active Link", &pALink, "pALink",
         "This is how an Active Link will look.", Qt::blue},
        {&cbVLink, "cbVLink", "Visited Link", &pVLink, "pVLink",
         "This is how a Visited Link will look.", QColor(0x80, 0, 0x80)},
    };
    // Rows are 24 apart, starting at 20, 44, 68, 92 and 116, so the last one ends at 140 in a
    // group box 144 high. A further row needs a taller box.
    int top = 20;
    for (const Row& r : rows) {
        auto* box = new QCheckBox(QString::fromLatin1(r.caption), GroupBox1);
        box->setObjectName(QString::fromLatin1(r.boxName));
        box->setGeometry(10, top + 2, 100, 20);
        auto* panel = new TColorPanel(GroupBox1);
        panel->setObjectName(QString::fromLatin1(r.panelName));
        panel->setGeometry(114, top, 267, 24);
        panel->setText(QString::fromLatin1(r.text));
        panel->setColor(QColor(0xC0, 0xC0, 0xC0)); // silver
        panel->setFontColor(r.font);
        *r.box = box;
        *r.panel = panel;
        top += 24;
    }

    QPushButton* OKBtn = DialogParts::okButton(this, QRect(80, 320, 77, 27), false);
    QPushButton* CancelBtn = DialogParts::cancelButton(this, QRect(165, 320, 77, 27));
    QPushButton* HelpBtn = DialogParts::helpButton(this, kHelpContext, QRect(250, 320, 77, 27));

    connect(pBackground, &TColorPanel::clicked, this, &TNewDlg::pBackgroundClick);
    // The lambda copies p, since the loop variable is gone by the time a click arrives.
    for (TColorPanel* p : {pText, pLink, pALink, pVLink})
        connect(p, &TColorPanel::clicked, this, [this, p] { pTextClick(p); });
    // Toggled covers both the user's click and the checking after a background colour.
    connect(cbBackground, &QCheckBox::toggled, this, &TNewDlg::cbBackgroundClick);
    connect(bBrowse, &QPushButton::clicked, this, &TNewDlg::bBrowseClick);
    connect(OKBtn, &QPushButton::clicked, this, &TNewDlg::OKBtnClick);

    // Each call puts its second widget right after its first, so the calls have to follow the
    // chain from start to end.
    setTabOrder(txtTitle, txtBackground);
    setTabOrder(txtBackground, bBrowse);
    setTabOrder(bBrowse, cbBackground);
    setTabOrder(cbBackground, cbText);
    setTabOrder(cbText, cbLink);
    setTabOrder(cbLink, cbALink);
    setTabOrder(cbALink, cbVLink);
    setTabOrder(cbVLink, OKBtn);
    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, HelpBtn);
}

void TNewDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    txtTitle->setFocus();
}

// The background is read from its panel's fill, the other four from their panels' font colour.
// Colours are copied even when their box is unchecked; BodyAttributes looks at the flags and
// ignores those.
NewPageFields TNewDlg::fields() const {
    NewPageFields f;
    f.title = txtTitle->text();
    f.backgroundGraphic = txtBackground->text();
    f.background = cbBackground->isChecked();
    f.text = cbText->isChecked();
    f.link = cbLink->isChecked();
    f.aLink = cbALink->isChecked();
    f.vLink = cbVLink->isChecked();
    f.backgroundColor = toTColor(pBackground->color());
    f.textColor = toTColor(pText->fontColor());
    f.linkColor = toTColor(pLink->fontColor());
    f.aLinkColor = toTColor(pALink->fontColor());
    f.vLinkColor = toTColor(pVLink->fontColor());
    return f;
}

// Choosing a background repaints all five panels, so the text samples are seen against it, and
// checks all five boxes. One choice therefore makes BodyAttributes write BGCOLOR, TEXT, LINK,
// ALINK and VLINK together. Cancelling the colour dialog changes nothing.
void TNewDlg::pBackgroundClick() {
    const std::optional<QColor> chosen = Prompts::get().chooseColor(pBackground->color());
    if (!chosen)
        return;
    const QColor c = toQColor(toTColor(*chosen));
    for (TColorPanel* p : {pBackground, pText, pLink, pALink, pVLink})
        p->setColor(c);
    for (QCheckBox* b : {cbBackground, cbText, cbLink, cbALink, cbVLink})
        b->setChecked(true);
    cbBackgroundClick(); // also when the box was checked already
}

// Changes only the sample's font colour. The box beside it stays as it was, so the colour reaches
// the BODY tag only if that box is checked.
void TNewDlg::pTextClick(TColorPanel* panel) {
    if (const std::optional<QColor> chosen = Prompts::get().chooseColor(panel->fontColor()))
        panel->setFontColor(toQColor(toTColor(*chosen)));
}

// Mirrors the rule in BodyAttributes that a colour excludes a picture. The picture name is
// disabled but not cleared, so it applies again once the box is unchecked.
void TNewDlg::cbBackgroundClick() {
    const bool graphic = !cbBackground->isChecked();
    txtBackground->setEnabled(graphic);
    bBrowse->setEnabled(graphic);
}

void TNewDlg::bBrowseClick() {
    FileDialogSpec spec;
    spec.title = QStringLiteral("Choose Graphic File");
    spec.filter = QStringLiteral("Graphic Files (*.jpg *.gif)|*.jpg;*.gif|All Files (*.*)|*.*");
    spec.defaultExt = QStringLiteral("htm");
    // Only what fileNamePart returns is put in the field, not the full path. A cancelled dialog
    // keeps the earlier name.
    if (const std::optional<QString> chosen = Prompts::get().openFile(spec))
        txtBackground->setText(Paths::fileNamePart(*chosen));
}

// Both results are stored before accept() ends the dialog, so a caller that sees it accepted can
// read them.
void TNewDlg::OKBtnClick() {
    const PageSkeleton s = BuildPageSkeleton(fields());
    PageLines = s.lines;
    CaretPos = s.caretPos;
    accept();
}
