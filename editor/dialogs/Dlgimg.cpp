/*
 * Collects the settings of an image and turns them into the text of an IMG tag. The alignment
 * buttons record their choice in HorzAlign and VertAlign as they are switched, while the other
 * values stay in their widgets until fields() gathers everything. OK passes that set to
 * BuildImageTag, stores the text in TagText and accepts; Cancel empties TagText. Both Browse
 * buttons go through chooseGraphicFile, which makes the chosen path relative to the page in
 * m_pageFile. BuildImageTag and PicturePath use no widgets and depend only on their arguments.
 */
#include "Dlgimg.h"

#include "DialogParts.h"
#include "DigitFilter.h"
#include "Label3d.h"
#include "LineField.h"
#include "Paths.h"
#include "Prompts.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <iterator>

namespace {

// Caption of the first button in both alignment groups and also the value the handlers compare
// with, so the buttons must take their text from here.
const QString kNoAlignment = QStringLiteral("No Alignment");

// The pictures a browser shows in a page, whatever the letter case of their names
// (cameras write PHOTO.JPG).
FileDialogSpec graphicFileSpec(const QString& folder) {
    FileDialogSpec spec;
    spec.title = QStringLiteral("Choose Graphic File");
    // Captions and pattern lists alternate, parted by bars, and the patterns within a list are
    // parted by semicolons.
    spec.filter = QStringLiteral("Graphic Files (*.jpg *.gif *.png *.svg *.webp *.jpeg)|"
                                 "*.jpg;*.gif;*.png;*.svg;*.webp;*.jpeg|All Files (*.*)|*.*");
    spec.anyLetterCase = true;
    spec.defaultExt = QStringLiteral("htm");
    spec.folder = folder;
    return spec;
}

} // namespace

// Gives the path to write into the page: for the page /site/docs/a.htm, the picture
// /site/img/b.png becomes ../img/b.png, and one in the page's own folder is just its name.
QString PicturePath(const QString& pageFile, const QString& picture) {
    // A page never saved has no folder to be relative to, so only the name part is kept.
    if (pageFile.isEmpty())
        return Paths::fileNamePart(picture);
    const QString relative = QDir(QFileInfo(pageFile).absolutePath()).relativeFilePath(picture);
    // No relative path leads from one drive to another, and Qt then returns the absolute one; the
    // name part is used instead of tying the page to this machine's folders.
    if (QDir::isAbsolutePath(relative)) // on another drive
        return Paths::fileNamePart(picture);
    return relative;
}

// Returns the tag's inside without the angle brackets. The image a.gif with ALIGN=LEFT, a ticked
// border of 2 and the alternate text Logo gives IMG SRC="a.gif" ALIGN=LEFT BORDER=2 ALT="Logo".
QString BuildImageTag(const ImageFields& f) {
    QString tag = QStringLiteral("IMG SRC=\"") + f.image + QLatin1Char('"');
    // The alignment strings are complete attributes, so they are added as they stand.
    if (!f.horzAlign.isEmpty())
        tag += QLatin1Char(' ') + f.horzAlign;
    if (!f.vertAlign.isEmpty())
        tag += QLatin1Char(' ') + f.vertAlign;
    // A number counts only when its box is ticked and its field is filled. The test is for empty,
    // not for zero, so a thickness of 0 is written as BORDER=0.
    if (f.border && !f.thickness.isEmpty())
        tag += QStringLiteral(" BORDER=") + f.thickness;
    // Width and height go in together or not at all: a width of 100 with an empty height adds
    // nothing. The two spacings below follow the same rule.
    if (f.size && !f.width.isEmpty() && !f.height.isEmpty())
        tag += QStringLiteral(" WIDTH=") + f.width + QStringLiteral(" HEIGHT=") + f.height;
    if (f.space && !f.vertical.isEmpty() && !f.horizontal.isEmpty())
        tag += QStringLiteral(" VSPACE=") + f.vertical + QStringLiteral(" HSPACE=") + f.horizontal;
    if (f.isMap)
        tag += QStringLiteral(" ISMAP");
    if (!f.lowRes.isEmpty())
        tag += QStringLiteral(" LOWSRC=\"") + f.lowRes + QLatin1Char('"');
    if (!f.alt.isEmpty())
        tag += QStringLiteral(" ALT=\"") + f.alt + QLatin1Char('"');
    return tag;
}

TImgDlg::TImgDlg(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("ImgDlg"));
    DialogParts::makeFixedDialog(this, QStringLiteral("Insert Image"), 485, 349);
    const QFont arial = DialogParts::arial(11);

    DialogParts::picture(this, QRect(8, 6, 48, 44));
    DialogParts::title(this, QStringLiteral("Insert Image"), 29, QRect(64, 10, 413, 36));

    auto label = [&](QWidget* parent, const QString& text, const QRect& r) {
        auto* l = new QLabel(text, parent);
        l->setFont(arial);
        l->setGeometry(r);
        return l;
    };
    auto edit = [&](QWidget* parent, const char* name, const QRect& r) {
        LineField* e = LineField::create(parent, name, r);
        e->setFont(arial);
        return e;
    };
    auto button = [&](const char* name, const QString& text, const QRect& r) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setGeometry(r);
        b->setAutoDefault(false);
        return b;
    };
    auto radio = [&](QWidget* parent, const char* name, const QString& text, const QRect& r) {
        auto* b = new QRadioButton(text, parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(arial);
        b->setGeometry(r);
        return b;
    };
    auto check = [&](QWidget* parent, const char* name, const QString& text, const QRect& r,
                     bool captionLeft) {
        auto* b = new QCheckBox(text, parent);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(arial);
        b->setGeometry(r);
        // The reversed direction puts the caption to the left of the box, next to the fields it
        // governs.
        if (captionLeft)
            b->setLayoutDirection(Qt::RightToLeft);
        return b;
    };
    auto panel = [&](const char* name, const QRect& r) {
        auto* p = new QFrame(this);
        p->setObjectName(QString::fromLatin1(name));
        p->setFrameStyle(QFrame::Panel | QFrame::Raised);
        p->setGeometry(r);
        return p;
    };

    label(this, QStringLiteral("Image Path:"), QRect(8, 59, 70, 16));
    txtImage = edit(this, "txtImage", QRect(80, 56, 310, 21));
    QPushButton* bBrowse = button("bBrowse", QStringLiteral("&Browse"), QRect(398, 54, 79, 25));
    label(this, QStringLiteral("Low Res.:"), QRect(8, 88, 70, 16));
    txtLowRes = edit(this, "txtLowRes", QRect(80, 85, 310, 21));
    QPushButton* Button1 = button("Button1", QStringLiteral("&Browse"), QRect(398, 83, 79, 25));

    // Radio buttons with the same parent exclude one another, so each panel forms its own group
    // and a horizontal and a vertical choice can stand side by side. The ISMAP check box in this
    // panel is not part of the group.
    QFrame* pHorizontal = panel("pHorizontal", QRect(8, 116, 256, 70));
    QRadioButton* rbHNoAlign = radio(pHorizontal, "rbHNoAlign", kNoAlignment, QRect(8, 5, 112, 20));
    QRadioButton* rbLeft =
        radio(pHorizontal, "rbLeft", QStringLiteral("ALIGN=LEFT"), QRect(8, 25, 112, 20));
    QRadioButton* rbRight =
        radio(pHorizontal, "rbRight", QStringLiteral("ALIGN=RIGHT"), QRect(8, 45, 112, 20));
    cbIsMap =
        check(pHorizontal, "cbIsMap", QStringLiteral("ISMAP"), QRect(130, 25, 100, 20), false);

    QFrame* pVertical = panel("pVertical", QRect(8, 192, 256, 90));
    QRadioButton* rbIgnore = radio(pVertical, "rbIgnore", kNoAlignment, QRect(8, 4, 112, 20));
    QRadioButton* rbTop =
        radio(pVertical, "rbTop", QStringLiteral("ALIGN=TOP"), QRect(8, 24, 112, 20));
    QRadioButton* rbMiddle =
        radio(pVertical, "rbMiddle", QStringLiteral("ALIGN=MIDDLE"), QRect(8, 44, 112, 20));
    QRadioButton* rbBottom =
        radio(pVertical, "rbBottom", QStringLiteral("ALIGN=BOTTOM"), QRect(8, 64, 112, 20));
    QRadioButton* rbTextTop =
        radio(pVertical, "rbTextTop", QStringLiteral("ALIGN=TEXTTOP"), QRect(122, 4, 132, 20));
    QRadioButton* rbAbsMiddle =
        radio(pVertical, "rbAbsMiddle", QStringLiteral("ALIGN=ABSMIDDLE"), QRect(122, 24, 132, 20));
    QRadioButton* rbBaseline =
        radio(pVertical, "rbBaseline", QStringLiteral("ALIGN=BASELINE"), QRect(122, 44, 132, 20));
    QRadioButton* rbAbsbottom =
        radio(pVertical, "rbAbsbottom", QStringLiteral("ALIGN=ABSBOTTOM"), QRect(122, 64, 132, 20));
    // These are checked before the toggled signals are connected, so neither handler runs for the
    // starting choice.
    rbHNoAlign->setChecked(true);
    rbIgnore->setChecked(true);

    auto* block = new QFrame(this);
    block->setObjectName(QStringLiteral("Bevel1"));
    block->setFrameStyle(QFrame::Box | QFrame::Sunken);
    // The widgets inside are placed relative to this frame: the Size box at 8, 10 appears at 280,
    // 126 in the dialog.
    block->setGeometry(272, 116, 205, 166);
    cbSize = check(block, "cbSize", QStringLiteral("Size:"), QRect(8, 10, 64, 20), true);
    label(block, QStringLiteral("Width:"), QRect(78, 13, 62, 16));
    txtWidth = edit(block, "txtWidth", QRect(142, 10, 54, 21));
    label(block, QStringLiteral("Height:"), QRect(78, 37, 62, 16));
    txtHeight = edit(block, "txtHeight", QRect(142, 34, 54, 21));
    cbBorder = check(block, "cbBorder", QStringLiteral("Border:"), QRect(8, 68, 64, 20), true);
    label(block, QStringLiteral("Thickness:"), QRect(78, 71, 62, 16));
    txtBorder = edit(block, "txtBorder", QRect(142, 68, 54, 21));
    cbSpace = check(block, "cbSpace", QStringLiteral("Space:"), QRect(8, 104, 64, 20), true);
    label(block, QStringLiteral("Vertical :"), QRect(78, 107, 62, 16));
    txtVertical = edit(block, "txtVertical", QRect(142, 104, 54, 21));
    label(block, QStringLiteral("Horizontal:"), QRect(78, 131, 62, 16));
    txtHorizontal = edit(block, "txtHorizontal", QRect(142, 128, 54, 21));

    label(this, QStringLiteral("Alternate:"), QRect(8, 293, 70, 16));
    txtALT = edit(this, "txtALT", QRect(80, 290, 397, 21));

    // OK is made without its own closing connection, since OKBtnClick has to store the tag first.
    // It starts disabled because the image path is still empty.
    OKBtn = DialogParts::okButton(this, QRect(214, 318, 85, 27), false);
    QPushButton* CancelBtn = DialogParts::cancelButton(this, QRect(303, 318, 85, 27));
    QPushButton* HelpBtn = DialogParts::helpButton(this, 6, QRect(392, 318, 85, 27));
    OKBtn->setEnabled(false);

    for (QRadioButton* b : {rbHNoAlign, rbLeft, rbRight})
        connect(b, &QRadioButton::toggled, this, [this, b](bool on) {
            // A change of choice toggles two buttons, the one left and the one taken; only the one
            // now on has its caption recorded.
            if (on)
                HorizontalAlign(b);
        });
    for (QRadioButton* b :
         {rbIgnore, rbTop, rbMiddle, rbBottom, rbTextTop, rbAbsMiddle, rbBaseline, rbAbsbottom})
        connect(b, &QRadioButton::toggled, this, [this, b](bool on) {
            if (on)
                VerticalAlign(b);
        });
    for (LineField* e : {txtWidth, txtHeight, txtBorder, txtVertical, txtHorizontal}) {
        // Two guards work together: the validator strips other characters from text that arrives
        // whole, such as a paste, and the event filter stops a typed one before it reaches the
        // field and its selection.
        DigitFilter::attach(e);
        e->installEventFilter(this);
    }
    // textChanged also fires when Browse fills the field by setText, so a chosen file enables OK
    // just as a typed path does.
    connect(txtImage, &QLineEdit::textChanged, this, &TImgDlg::txtImageChange);
    connect(bBrowse, &QPushButton::clicked, this, &TImgDlg::bBrowseClick);
    connect(Button1, &QPushButton::clicked, this, &TImgDlg::Button1Click);
    connect(OKBtn, &QPushButton::clicked, this, &TImgDlg::OKBtnClick);
    // Cancel closes through its own connection; this one only empties the output.
    connect(CancelBtn, &QPushButton::clicked, this, &TImgDlg::CancelBtnClick);

    // The path comes first, so it has the focus when the dialog opens.
    QWidget* order[] = {txtImage,  bBrowse,     txtLowRes,  Button1,     rbHNoAlign,  rbLeft,
                        rbRight,   cbIsMap,     rbIgnore,   rbTop,       rbMiddle,    rbBottom,
                        rbTextTop, rbAbsMiddle, rbBaseline, rbAbsbottom, cbSize,      txtWidth,
                        txtHeight, cbBorder,    txtBorder,  cbSpace,     txtVertical, txtHorizontal,
                        txtALT,    OKBtn,       CancelBtn,  HelpBtn};
    // Each pair links one widget to the next, so the array's order is the Tab order; a new control
    // has to be added there at its place.
    for (size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
    txtImage->setFocus();
}

// Takes a snapshot of the dialog without judging it: numbers are copied even when their box is not
// ticked, and BuildImageTag decides what to leave out.
ImageFields TImgDlg::fields() const {
    ImageFields f;
    f.image = txtImage->text();
    f.horzAlign = HorzAlign;
    f.vertAlign = VertAlign;
    f.border = cbBorder->isChecked();
    f.thickness = txtBorder->text();
    f.size = cbSize->isChecked();
    f.width = txtWidth->text();
    f.height = txtHeight->text();
    f.space = cbSpace->isChecked();
    f.vertical = txtVertical->text();
    f.horizontal = txtHorizontal->text();
    f.isMap = cbIsMap->isChecked();
    f.lowRes = txtLowRes->text();
    f.alt = txtALT->text();
    return f;
}

void TImgDlg::HorizontalAlign(QRadioButton* sender) {
    // The button's caption is itself the attribute, so ALIGN=LEFT goes into the tag letter for
    // letter; rewording a caption changes the mark-up. The first button stores an empty string,
    // which adds nothing.
    HorzAlign = sender->text() == kNoAlignment ? QString() : sender->text();
}

void TImgDlg::VerticalAlign(QRadioButton* sender) {
    VertAlign = sender->text() == kNoAlignment ? QString() : sender->text();
}

bool TImgDlg::txtWidthKeyPress(const QKeyEvent& key) const {
    return DigitFilter::discards(key);
}

bool TImgDlg::eventFilter(QObject* watched, QEvent* event) {
    // The type is tested first, so the cast to a key event is reached only for a key press.
    // Returning true swallows the key; the rest goes on to QDialog.
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(watched) &&
        txtWidthKeyPress(*static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void TImgDlg::txtImageChange() {
    // An emptied path would give an image without a source: OK waits for a path again.
    OKBtn->setEnabled(!txtImage->text().isEmpty());
}

std::optional<QString> TImgDlg::chooseGraphicFile() const {
    // The file dialog is given the folder of the page to start in.
    const std::optional<QString> chosen =
        Prompts::get().openFile(graphicFileSpec(Paths::folderPart(m_pageFile)));
    // A cancelled file dialog gives no value, and the Browse handlers then leave their field as it
    // was, unlike an empty string, which would clear it.
    if (!chosen)
        return std::nullopt;
    // The page refers to the picture relative to itself.
    return PicturePath(m_pageFile, *chosen);
}

void TImgDlg::bBrowseClick() {
    if (const std::optional<QString> name = chooseGraphicFile())
        txtImage->setText(*name);
}

void TImgDlg::Button1Click() {
    if (const std::optional<QString> name = chooseGraphicFile())
        txtLowRes->setText(*name);
}

void TImgDlg::OKBtnClick() {
    // The tag is stored before accept, so it is ready when the caller sees the dialog accepted.
    // The image path cannot be empty here, as OK is disabled without one.
    TagText = BuildImageTag(fields());
    accept();
}

void TImgDlg::CancelBtnClick() {
    // Slots run in the order they were connected, so reject has already been called, but this
    // still runs within the same click.
    TagText.clear();
}
