/*
 * Builds the setup window and carries out the installation started from it. The constructor lays
 * out the controls, creates ProgMan and lets FormCreate fill the group list from it. An Install
 * click then reads the two fields, makes sure of the target folder, expands the files and lastly
 * asks ProgMan for the group and its items. That order matters: ExpandFile reports failure by
 * throwing, so an error ends the click before the menu is touched and before the window closes.
 */
#include "FormMain.h"

#include "Errors.h"
#include "Label3d.h"
#include "LineField.h"
#include "LzExpand.h"
#include "Paths.h"
#include "Pm.h"
#include "Prompts.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// "System" is not a font here; the window's designs ask for it at 13 pixels.
QFont systemFont(bool bold = false) {
    QFont f(QStringLiteral("System"));
    f.setStyleHint(QFont::SansSerif);
    // Sized in pixels, not points, because the window is laid out at fixed pixel positions and the
    // text must not grow with the screen's resolution setting.
    f.setPixelSize(13);
    f.setBold(bold);
    return f;
}

QFont arialBold16() {
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(16);
    f.setBold(true);
    return f;
}

// A panel whose outer bevel is raised and inner bevel lowered, one pixel each.
class BevelPanel : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QPalette& pal = palette();
        const QRect r = rect();
        drawBox(p, r, pal.color(QPalette::Light), pal.color(QPalette::Dark));
        // The inner box lies one pixel further in on each side. On the 270 x 137 Panel1 the two
        // boxes take two pixels per edge, which leaves the 266 x 133 area that Image1 fills from
        // (2, 2).
        drawBox(p, r.adjusted(1, 1, -1, -1), pal.color(QPalette::Dark), pal.color(QPalette::Light));
    }

public:
    // Draws the four edges inside r. The bottom and right edges come second, so the bottom-left
    // and top-right corner pixels, which both pairs share, take the bottomRight colour. Swapping
    // the two colours turns a raised box into a lowered one.
    static void drawBox(QPainter& p, const QRect& r, const QColor& topLeft,
                        const QColor& bottomRight) {
        p.setPen(topLeft);
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.setPen(bottomRight);
        p.drawLine(r.bottomLeft(), r.bottomRight());
        p.drawLine(r.topRight(), r.bottomRight());
    }
};

// A lowered box drawn around the controls it frames; clicks go through it.
class LoweredBox : public QFrame {
public:
    explicit LoweredBox(QWidget* parent) : QFrame(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect r = rect();
        BevelPanel::drawBox(p, r, palette().color(QPalette::Dark),
                            palette().color(QPalette::Light));
    }
};

// The list of the combo box shows its items 16 pixels high.
class FixedHeightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The width still comes from the style, so long group names are measured as usual.
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        s.setHeight(16);
        return s;
    }
};

TLabelD3* heading(QWidget* parent, const char* name, const QString& caption, const QRect& r) {
    auto* l = new TLabelD3(caption, parent);
    l->setObjectName(QLatin1String(name));
    l->setFont(arialBold16());
    l->setFontColor(Qt::blue);
    l->setTextStyle(tsShadow);
    l->setGeometry(r);
    return l;
}

} // namespace

QImage SetupBanner() {
    // Painted in RGB32 because QPainter cannot draw on an indexed image. The pixels start out
    // undefined; the gradient below covers the whole picture before anything else is drawn.
    QImage img(280, 160, QImage::Format_RGB32);
    {
        // The inner block ends the painter before the image is converted; a painter must not be
        // active on an image that is being handed on.
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient sky(0, 0, 0, 160);
        sky.setColorAt(0, QColor(0, 32, 96));
        sky.setColorAt(1, QColor(0, 128, 160));
        p.fillRect(img.rect(), sky);

        // A page of mark-up on the right.
        const QRectF page(178, 22, 76, 100);
        p.setPen(QPen(QColor(20, 20, 40), 1.5));
        p.setBrush(QColor(255, 255, 236));
        QPainterPath sheet;
        sheet.moveTo(page.topLeft());
        // The outline stops 16 pixels short of the right edge and goes down at a slant, which cuts
        // off the sheet's top right corner.
        sheet.lineTo(page.right() - 16, page.top());
        sheet.lineTo(page.right(), page.top() + 16);
        sheet.lineTo(page.bottomRight());
        sheet.lineTo(page.bottomLeft());
        sheet.closeSubpath();
        p.drawPath(sheet);
        p.setPen(QPen(QColor(180, 0, 0), 2));
        for (int i = 0; i < 6; ++i) {
            // The lines run from y = 48 to y = 108, inside the sheet that ends at 122. Their left
            // ends step through indents of 0, 8 and 16, and every second line ends 14 pixels
            // earlier, like nested mark-up.
            const qreal y = page.top() + 26 + i * 12;
            const qreal indent = (i % 3) * 8;
            p.drawLine(QPointF(page.left() + 8 + indent, y),
                       QPointF(page.right() - 10 - (i % 2) * 14, y));
        }

        QFont big(QStringLiteral("Arial"));
        big.setStyleHint(QFont::SansSerif);
        big.setPixelSize(54);
        big.setBold(true);
        p.setFont(big);
        // The translucent black text goes first, three pixels right of and below the white one, so
        // that it is left showing as a shadow.
        p.setPen(QColor(0, 0, 0, 120));
        p.drawText(QRect(21, 33, 160, 64), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Kedo"));
        p.setPen(Qt::white);
        p.drawText(QRect(18, 30, 160, 64), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Kedo"));

        QFont small = big;
        small.setPixelSize(15);
        small.setBold(false);
        p.setFont(small);
        p.setPen(QColor(255, 230, 120));
        p.drawText(QRect(20, 94, 160, 20), Qt::AlignLeft, QStringLiteral("HTML source editor"));
        p.setPen(QColor(200, 220, 255));
        p.drawText(QRect(20, 128, 240, 20), Qt::AlignLeft,
                   QStringLiteral("<html>  <body>  </body>  </html>"));
    }
    // Dithering spreads the rounding error over neighbouring pixels; without it the gradient would
    // break into visible bands in 256 colours.
    return img.convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
}

QString DefaultInstallPath() {
    return QDir::homePath() + QStringLiteral("/kedo");
}

QString HostPath(const QString& typed) {
    if (typed == QLatin1String("~"))
        return QDir::homePath();
    // Dropping just the tilde keeps the slash: "~/apps" becomes the home folder followed by
    // "/apps". Anything else, such as "~name/apps" or a relative path, comes back as typed.
    if (typed.startsWith(QLatin1String("~/")))
        return QDir::homePath() + typed.mid(1);
    return typed;
}

namespace {

// Lets whoever may read the file run it. Through the file itself, opened without following a
// link: a link put at the name since it was written never passes the change to its target.
bool MakeRunnable(const QString& path) {
    // Reading is all that fchmod needs of the descriptor. O_NONBLOCK keeps the open from waiting
    // should a pipe stand at the name; the type check below then turns it away.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st;
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (ok) {
        // Keeps the permission bits and drops the file type. The owner may always run the file,
        // the others where they may read it: 0640 becomes 0750, and 0644 becomes 0755.
        mode_t mode = st.st_mode & 07777;
        mode |= S_IXUSR;
        if (mode & S_IRGRP)
            mode |= S_IXGRP;
        if (mode & S_IROTH)
            mode |= S_IXOTH;
        // Changes the very file that was examined, even if the name has come to mean another one
        // by now.
        ok = ::fchmod(fd, mode) == 0;
    }
    ::close(fd);
    return ok;
}

} // namespace

void ExpandFile(const QString& Source, const QString& Dest, bool Executable) {
    OFSTRUCT reopen;
    // The source is opened first, so a missing one raises the error before any destination is
    // begun.
    const int source = LZOpenFile(Source, reopen, OF_READ | OF_SHARE_DENY_WRITE);
    if (source == -1)
        throw EInOutError(QStringLiteral("Error opening source file \"") + Source +
                          QLatin1Char('"'));
    const int dest = LZOpenFile(Dest, reopen, OF_CREATE | OF_SHARE_EXCLUSIVE | OF_WRITE);
    if (dest == -1) {
        // Handles are plain numbers that nothing closes on a throw, so the source has to be
        // released by hand here.
        LZClose(source);
        throw EInOutError(QStringLiteral("Error opening destination file \"") + Dest +
                          QLatin1Char('"'));
    }
    const long copied = LZCopy(source, dest);
    // Closing the destination puts it in place of the old file, and only after a good copy.
    const bool placed = LZClose(dest);
    LZClose(source);
    // Must follow the closing of dest, since until then Dest still names the old file or none. A
    // failed copy makes LZClose answer false, so the old file's mode is left alone. When only the
    // mode change fails, the error is raised with the new file already in place.
    const bool runnable = !placed || !Executable || MakeRunnable(Dest);
    if (copied < 0 || !placed || !runnable)
        throw EInOutError(QStringLiteral("Error copying file \"%1\"").arg(Source));
}

bool IsDirectory(const QString& Path) {
    QString s = Path;
    // Takes off one trailing slash, but never the only character: "/opt/kedo/" is looked up as
    // "/opt/kedo", while "/" stays the root. An empty path is no directory.
    if (s.size() > 1 && s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return !s.isEmpty() && QFileInfo(s).isDir();
}

bool CheckDirectory(const QString& Path) {
    if (IsDirectory(Path))
        return true;
    // The upper-case form is for the question alone; the folder is made with the path as typed.
    // Any answer but Yes refuses without a further message.
    if (Prompts::get().confirm(QStringLiteral("Directory ") + Path.toUpper() +
                                   QStringLiteral(" does not exist. Ok to create?"),
                               false) != Answer::Yes)
        return false;
    // mkdir makes a single level: for "/opt/a/b" it fails when "/opt/a" does not exist, and the
    // message below is shown.
    if (!Path.isEmpty() && QDir().mkdir(Path))
        return true;
    Prompts::get().message(QStringLiteral("Could not create directory ") + Path);
    return false;
}

TFormMain::TFormMain(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FormMain"));
    setWindowTitle(QStringLiteral("Kedo Setup"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(316, 330);
    move(231, 99);
    setFont(systemFont());
    SourceFolder = Paths::executableFolder();

    LabelD31 =
        heading(this, "LabelD31", QStringLiteral("Path to Executable"), QRect(27, 155, 175, 17));
    LabelD32 =
        heading(this, "LabelD32", QStringLiteral("Program Manager Group"), QRect(27, 211, 239, 17));

    Bevel1 = new LoweredBox(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    // Siblings stack in the order they are made, so this box lies over the headings and under the
    // two fields. It paints nothing but its outline, which keeps the headings visible.
    Bevel1->setGeometry(23, 152, 270, 121);

    Panel1 = new BevelPanel(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(23, 8, 270, 137);
    Panel1->setFocusPolicy(Qt::NoFocus);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(2, 2, 266, 133);
    // Stretches the 280 x 160 banner to 266 x 133 without keeping its proportions.
    Image1->setScaledContents(true);
    Image1->setPixmap(QPixmap::fromImage(SetupBanner()));

    EditPath = LineField::create(this, "EditPath", QRect(27, 183, 260, 24));
    EditPath->setFont(systemFont(true));
    EditPath->setText(DefaultInstallPath());
    QPalette black = EditPath->palette();
    black.setColor(QPalette::Text, Qt::black);
    EditPath->setPalette(black);

    ComboGroups = new QComboBox(this);
    ComboGroups->setObjectName(QStringLiteral("ComboGroups"));
    ComboGroups->setGeometry(27, 234, 260, 24);
    ComboGroups->setEditable(true);
    // Takes the place of the editor that setEditable made, which the combo box deletes.
    ComboGroups->setLineEdit(new LineField(ComboGroups));
    // A new group name may be typed; it is read with currentText and does not join the list.
    ComboGroups->setInsertPolicy(QComboBox::NoInsert);
    ComboGroups->setFont(systemFont(true));
    ComboGroups->setPalette(black);
    ComboGroups->setItemDelegate(new FixedHeightDelegate(ComboGroups));

    ButtonInstall = new QPushButton(QStringLiteral("&Install"), this);
    ButtonInstall->setObjectName(QStringLiteral("ButtonInstall"));
    ButtonInstall->setGeometry(69, 289, 73, 33);
    ButtonInstall->setDefault(true);
    ButtonInstall->setAutoDefault(true);
    // Qt does not support exceptions leaving a slot, and ExpandFile throws, so the click goes
    // through Errors::guarded instead of straight to the method.
    connect(ButtonInstall, &QPushButton::clicked, this,
            Errors::guarded(this, &TFormMain::ButtonInstallClick));

    ButtonCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setGeometry(173, 289, 73, 33);
    ButtonCancel->setAutoDefault(true);
    connect(ButtonCancel, &QPushButton::clicked, this,
            Errors::guarded(this, &TFormMain::ButtonCancelClick));

    setTabOrder(EditPath, ComboGroups);
    setTabOrder(ComboGroups, ButtonInstall);
    setTabOrder(ButtonInstall, ButtonCancel);
    EditPath->setFocus();

    // FormCreate asks ProgMan for the groups, so it has to exist by then. If creating it throws,
    // the controls made so far are destroyed with the dialog, being its children.
    ProgMan = new TProgMan(this);
    ProgMan->setObjectName(QStringLiteral("ProgMan"));

    FormCreate();
}

TFormMain::~TFormMain() = default;

void TFormMain::FormCreate() {
    // The combo box of the design sorts its items as they are set; then sorting is off and
    // "Kedo" goes on top.
    QStringList groups = ProgMan->GetGroups();
    // Ignores case, so "games" comes before "Tools"; names that differ in case alone keep the
    // order GetGroups gave them.
    std::stable_sort(groups.begin(), groups.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    ComboGroups->clear();
    ComboGroups->addItems(groups);
    // Inserted after the sort to stay on top. A group already called "Kedo" is not filtered out
    // and appears again in its sorted place.
    ComboGroups->insertItem(0, QStringLiteral("Kedo"));
    // Needed because filling the empty box selects its first item, and the insertion above moves
    // that selection down to index 1.
    ComboGroups->setCurrentIndex(0);
}

void TFormMain::ButtonInstallClick() {
    const QString path = HostPath(EditPath->text());
    // Passed on as typed; the trimming below serves the test alone.
    const QString group = ComboGroups->currentText();
    // A name of blanks is no name: the program manager would refuse the group.
    if (path.isEmpty() || group.trimmed().isEmpty()) {
        Prompts::get().message(QStringLiteral("Must have a path to install program!"));
        EditPath->setText(DefaultInstallPath());
        return;
    }
    // The user has either declined or been told of the failure, so the click ends quietly with the
    // window open for another try.
    if (!CheckDirectory(path))
        return;
    const QString source = SourceFolder;
    const QString program = path + QStringLiteral("/kedo.exe");
    const QString help = path + QStringLiteral("/kedo.hlp");
    // SourceFolder ends with its separator, so the names are joined on directly. Files expanded
    // before a later one fails stay in the target folder.
    ExpandFile(source + QStringLiteral("kedo.ex_"), program, true);
    ExpandFile(source + QStringLiteral("kedo.hl_"), help);
    // The mark-up checker goes beside the program, where the editor starts it. A disk made
    // before the editor had one still installs the editor, which then checks all but the
    // mark-up; the user is told once the rest is in place. A checker on the disk that cannot
    // be expanded is an error like the others.
    const QString checker = source + QStringLiteral("kedochk.ex_");
    // exists follows links and is false for a broken one. Asking for a link as well makes a broken
    // link count as a checker that is there, so ExpandFile raises an error instead of the checker
    // being passed over.
    const bool withChecker = QFileInfo(checker).exists() || QFileInfo(checker).isSymLink();
    if (withChecker)
        ExpandFile(checker, path + QStringLiteral("/kedo-check"), true);
    // The items are started from the desktop's menu, not from setup's current folder: their
    // command lines name the folder as typed, made absolute against that folder.
    const QString folder = QDir::current().absoluteFilePath(path);
    // Comes before the items, as AddItem is not told which group they belong to.
    ProgMan->CreateGroup(group);
    ProgMan->AddItem(folder + QStringLiteral("/kedo.exe"), QStringLiteral("Kedo.exe"));
    ProgMan->AddItem(folder + QStringLiteral("/kedo.hlp"), QStringLiteral("Kedo.hlp"));
    if (!withChecker)
        Prompts::get().message(QStringLiteral("Kedo is installed without its mark-up checker: ") +
                               checker +
                               QStringLiteral(" is not on this disk. Links, images and spelling "
                                              "are checked; the mark-up is not."));
    close();
}

void TFormMain::ButtonCancelClick() {
    // Undoes nothing: files placed by an install that an error stopped remain.
    close();
}

std::unique_ptr<TFormMain> CreateFormMain() {
    try {
        // The window has no parent, so the returned pointer is its owner. Errors not derived from
        // Exception are not caught here and pass on to the caller.
        return std::make_unique<TFormMain>();
    } catch (const Exception& e) {
        // The three values go into one arg call, which fills the places in a single pass; a "%1"
        // inside the error's own message is therefore left as it is.
        Prompts::get().error(QStringLiteral("Exception %1 in module %2.\n%3.")
                                 .arg(e.className(), executableFileName(), e.message()),
                             QStringLiteral("Application Error"));
    }
    return nullptr;
}
