/*
 * Runs the three-page Viewers dialog, each page holding a path edit, a hint edit and a Browse
 * button. Values enter through setPreferences, which stores them in m_values and fills the edits;
 * the edits then change freely until OKBtnClick copies them back. Up to that point m_values keeps
 * the opening paths, against which ApplyBrowse decides whether a page's hint is replaced. A hint
 * edit that is empty when it receives the focus gets its default through the event filter.
 */
#include "Dlgpref.h"

#include "DialogParts.h"
#include "LineField.h"
#include "Paths.h"
#include "Prompts.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

namespace {

constexpr int kHelpContext = 3;

// Lets makePage hand one page's widgets to the constructor, which keeps them in its members. The
// pointers own nothing; the widgets belong to the notebook.
struct Page {
    QWidget* widget;
    QLineEdit* path;
    QLineEdit* hint;
    QPushButton* browse;
};

Page makePage(QTabWidget* book, const QString& caption, const QString& pathLabel,
              const char* pathName, const char* hintName, const char* browseName) {
    // Created without a parent; addTab below gives the page, and with it its children, to the
    // notebook.
    auto* page = new QWidget;
    page->setFont(DialogParts::arial(11));
    auto* label = new QLabel(pathLabel, page);
    label->setGeometry(8, 6, 250, 14);
    QLineEdit* path = LineField::create(page, pathName, QRect(8, 22, 405, 21));
    label->setBuddy(path);
    auto* hintLabel = new QLabel(QStringLiteral("Hint:"), page);
    hintLabel->setGeometry(8, 54, 30, 14);
    QLineEdit* hint = LineField::create(page, hintName, QRect(40, 51, 177, 21));
    hintLabel->setBuddy(hint);
    auto* browse = new QPushButton(QStringLiteral("&Browse"), page);
    browse->setObjectName(QString::fromLatin1(browseName));
    browse->setFont(DialogParts::msSansBold11());
    browse->setGeometry(226, 50, 77, 23);
    // A push button inside a QDialog is auto-default unless told otherwise, and would then take
    // Enter while it has the focus.
    browse->setAutoDefault(false);
    book->addTab(page, caption);
    return {page, path, hint, browse};
}

} // namespace

BrowseResult ApplyBrowse(const QString& path, const QString& hint, const QString& field,
                         const std::optional<QString>& chosen, bool endOnCancel) {
    if (!chosen && endOnCancel)
        return {path, hint};
    BrowseResult r{chosen ? *chosen : path, hint};
    // The comparison is exact, so the same path in other letter case counts as a different one.
    if (r.path != field)
        r.hint = Paths::fileNamePart(r.path);
    return r;
}

TPrefDlg::TPrefDlg(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("PrefDlg"));
    DialogParts::makeFixedDialog(this, QStringLiteral("Viewers"), 427, 156);

    tbFiles = new QTabWidget(this);
    tbFiles->setObjectName(QStringLiteral("tbFiles"));
    tbFiles->setGeometry(0, 0, 427, 156);
    tbFiles->tabBar()->setFont(DialogParts::font(QStringLiteral("MS Sans Serif"), 12));
    const Page browser =
        makePage(tbFiles, QStringLiteral("Browser"), QStringLiteral("Path to Browser:"),
                 "txtBrowser", "txtBrowserHint", "cmdBrowse");
    const Page graphic = makePage(tbFiles, QStringLiteral("Graphics Editor"),
                                  QStringLiteral("Path to Graphics Editor:"), "txtGraphic",
                                  "txtGraphicHint", "bGBrowse");
    const Page viewer =
        makePage(tbFiles, QStringLiteral("Graphics Viewer"), QStringLiteral("Path to Viewer:"),
                 "txtViewer", "txtViewerHint", "cmdViewer");
    txtBrowser = browser.path;
    txtBrowserHint = browser.hint;
    cmdBrowse = browser.browse;
    txtGraphic = graphic.path;
    txtGraphicHint = graphic.hint;
    bGBrowse = graphic.browse;
    txtViewer = viewer.path;
    txtViewerHint = viewer.hint;
    cmdViewer = viewer.browse;
    tbFiles->setCurrentIndex(0);

    // In front of the notebook, the same on every page.
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(8, 104, 44, 44);
    iMan = DialogParts::picture(panel, QRect(2, 2, 40, 40));
    iMan->setObjectName(QStringLiteral("iMan"));
    OKBtn = DialogParts::okButton(this, QRect(176, 121, 77, 27), false);
    CancelBtn = DialogParts::cancelButton(this, QRect(259, 121, 77, 27));
    HelpBtn = DialogParts::helpButton(this, kHelpContext, QRect(342, 121, 77, 27));
    // The notebook covers the whole 427 x 156 client area, so these siblings must stand above it
    // to be seen and clicked.
    for (QWidget* w : {static_cast<QWidget*>(panel), static_cast<QWidget*>(OKBtn),
                       static_cast<QWidget*>(CancelBtn), static_cast<QWidget*>(HelpBtn)})
        w->raise();

    // Path, Browse, hint on the first two pages; path, hint, Browse on the third.
    QWidget* order[] = {tbFiles,  txtBrowser,     cmdBrowse, txtBrowserHint, txtGraphic,
                        bGBrowse, txtGraphicHint, txtViewer, txtViewerHint,  cmdViewer,
                        OKBtn,    CancelBtn,      HelpBtn};
    // Links neighbours in pairs: 13 widgets give 12 links, and the i + 1 bound keeps the last pair
    // inside the array. The pages must be in the notebook by now, as setTabOrder links only
    // widgets of the same window.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
    txtBrowser->setFocus();

    connect(OKBtn, &QPushButton::clicked, this, &TPrefDlg::OKBtnClick);
    connect(cmdBrowse, &QPushButton::clicked, this, &TPrefDlg::cmdBrowseClick);
    connect(bGBrowse, &QPushButton::clicked, this, &TPrefDlg::bGBrowseClick);
    connect(cmdViewer, &QPushButton::clicked, this, &TPrefDlg::cmdViewerClick);
    for (QLineEdit* hint : {txtBrowserHint, txtGraphicHint, txtViewerHint})
        hint->installEventFilter(this);
}

void TPrefDlg::setPreferences(const Preferences& values) {
    m_values = values;
    txtBrowser->setText(values.TestEngine);
    txtBrowserHint->setText(values.TestHint);
    txtGraphic->setText(values.GraphicEngine);
    txtGraphicHint->setText(values.GraphicHint);
    txtViewer->setText(values.ViewerEngine);
    txtViewerHint->setText(values.ViewerHint);
}

void TPrefDlg::OKBtnClick() {
    // No value is checked: a path that names no program is reported when it is to be started.
    m_values.TestEngine = txtBrowser->text();
    m_values.TestHint = txtBrowserHint->text();
    m_values.GraphicEngine = txtGraphic->text();
    m_values.GraphicHint = txtGraphicHint->text();
    m_values.ViewerEngine = txtViewer->text();
    m_values.ViewerHint = txtViewerHint->text();
    accept();
}

void TPrefDlg::browse(const QString& title, QLineEdit* path, QLineEdit* hint, const QString& field,
                      bool endOnCancel) {
    FileDialogSpec spec;
    spec.title = title;
    spec.filter = QStringLiteral("Programs (*.exe)|*.exe");
    spec.executablesOnly = true;
    spec.pathMustExist = true;
    spec.fileMustExist = true;
    const std::optional<QString> chosen = Prompts::get().openFile(spec);
    // The callers pass field from m_values, not from the edit, so a second Browse before OK still
    // compares with the opening path; choosing that path again keeps the hint the first Browse
    // left.
    const BrowseResult r = ApplyBrowse(path->text(), hint->text(), field, chosen, endOnCancel);
    path->setText(r.path);
    hint->setText(r.hint);
}

void TPrefDlg::cmdBrowseClick() {
    browse(QStringLiteral("Path To Browser"), txtBrowser, txtBrowserHint, m_values.TestEngine,
           true);
}

void TPrefDlg::bGBrowseClick() {
    browse(QStringLiteral("Path To Graphic Editor"), txtGraphic, txtGraphicHint,
           m_values.GraphicEngine, false);
}

void TPrefDlg::cmdViewerClick() {
    browse(QStringLiteral("Path To Graphic Viewer"), txtViewer, txtViewerHint,
           m_values.ViewerEngine, false);
}

// Fills only an empty hint, so a text the user typed survives here, whereas browse may replace it.
void TPrefDlg::defaultHint(QLineEdit* hint, const QLineEdit* path) {
    if (hint->text().isEmpty())
        hint->setText(Paths::fileNamePart(path->text()));
}

void TPrefDlg::txtBrowserHintEnter() {
    defaultHint(txtBrowserHint, txtBrowser);
}
void TPrefDlg::txtGraphicHintEnter() {
    defaultHint(txtGraphicHint, txtGraphic);
}
void TPrefDlg::txtViewerHintEnter() {
    defaultHint(txtViewerHint, txtViewer);
}

// The filter sees FocusIn before the edit does, so the default text is in place when the edit
// handles the focus. The event also comes when the window is activated again, so a hint the user
// cleared is filled once more on return.
bool TPrefDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == txtBrowserHint)
            txtBrowserHintEnter();
        else if (watched == txtGraphicHint)
            txtGraphicHintEnter();
        else if (watched == txtViewerHint)
            txtViewerHintEnter();
    }
    // Lets the event go on to the edit; returning true would keep the focus event from it.
    return QDialog::eventFilter(watched, event);
}
