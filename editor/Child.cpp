#include "Child.h"

#include "Dlghr.h"
#include "Errors.h"
#include "FindDialogs.h"
#include "Help.h"
#include "Main.h"
#include "Memo.h"
#include "PageEdit.h"
#include "Paths.h"
#include "Prompts.h"
#include "Search.h"

#include <QAbstractButton>
#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QScrollBar>
#include <QStringConverter>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kEditorHelpContext = 5;

QFont arial13() {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    return f;
}

// Keys that belong to the menu items even while the text control has the focus.
bool isMenuKey(const QKeyEvent* k) {
    const QKeySequence seq(k->keyCombination());
    return seq == QKeySequence(Qt::CTRL | Qt::Key_Delete) ||
           seq == QKeySequence(Qt::CTRL | Qt::Key_T) || seq == QKeySequence(Qt::Key_F3) ||
           seq == QKeySequence(Qt::CTRL | Qt::Key_Q);
}

} // namespace

TMDIEdit::TMDIEdit(TMDIMain* frame) : QWidget(nullptr), m_frame(frame) {
    setAttribute(Qt::WA_DeleteOnClose);
    EditMemo = new PageEdit(this);
    EditMemo->setObjectName(QStringLiteral("EditMemo"));
    EditMemo->setFont(arial13());
    EditMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    EditMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EditMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Keep showing the selection while a find dialog has the focus.
    QPalette pal = EditMemo->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight,
                 pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    EditMemo->setPalette(pal);
    EditMemo->installEventFilter(this);
    memo = new Memo(EditMemo);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(EditMemo);
    setFocusProxy(EditMemo);

    FindDialog = new TFindDialog(this);
    ReplaceDialog = new TReplaceDialog(this);
    connect(FindDialog, &TFindDialog::findNext, this,
            [this] { Errors::guard([this] { Find(FindDialog); }); });
    connect(ReplaceDialog, &TFindDialog::findNext, this,
            [this] { Errors::guard([this] { Find(ReplaceDialog); }); });
    connect(ReplaceDialog, &TReplaceDialog::replace, this,
            [this] { Errors::guard([this] { Replace(); }); });

    buildMenus();
    // FormCreate: the check mark follows the control's word wrap.
    mEditWordWrap->setChecked(EditMemo->lineWrapMode() != QPlainTextEdit::NoWrap);
}

TMDIEdit::~TMDIEdit() {
    for (QMenu* m : menus())
        delete m;
}

void TMDIEdit::buildMenus() {
    auto item = [this](QMenu* menu, const char* name, const QString& caption,
                       const QKeySequence& key = QKeySequence()) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (!key.isEmpty())
            a->setShortcut(key);
        addAction(a); // the shortcut works while this window has the focus
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        return a;
    };
    auto route = [](QAction* from, QAction* to) {
        QObject::connect(from, &QAction::triggered, to, [to] { to->trigger(); });
    };
    auto routeButton = [](QAction* from, QAbstractButton* to) {
        QObject::connect(from, &QAction::triggered, to, [to] { to->click(); });
    };

    mFile = new QMenu(QStringLiteral("&File"));
    mFileNew = item(mFile, "mFileNew", QStringLiteral("&New"));
    mFileOpen = item(mFile, "mFileOpen", QStringLiteral("&Open"));
    mFileSave = item(mFile, "mFileSave", QStringLiteral("&Save"));
    mSaveAs = item(mFile, "mSaveAs", QStringLiteral("&Save As..."));
    mClose = item(mFile, "mClose", QStringLiteral("&Close"));
    mFile->addSeparator();
    mFilePref = item(mFile, "mFilePref", QStringLiteral("&Preferences..."));
    mFileTest =
        item(mFile, "mFileTest", QStringLiteral("&Test"), QKeySequence(Qt::CTRL | Qt::Key_T));
    mGraphics = item(mFile, "mGraphics", QStringLiteral("&Graphic Editor"));
    mViewer = item(mFile, "mViewer", QStringLiteral("&Viewer"));
    mFile->addSeparator();
    mFileExit =
        item(mFile, "mFileExit", QStringLiteral("E&xit"), QKeySequence(Qt::CTRL | Qt::Key_Q));

    mEdit = new QMenu(QStringLiteral("&Edit"));
    mEditUndo =
        item(mEdit, "mEditUndo", QStringLiteral("&Undo"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    mEditCut = item(mEdit, "mEditCut", QStringLiteral("C&ut"), QKeySequence(Qt::CTRL | Qt::Key_X));
    // Copy shows Ctrl+X as well; the key goes to Cut, the first item that carries it.
    mEditCopy = item(mEdit, "mEditCopy", QStringLiteral("&Copy\tCtrl+X"));
    mEditPaste =
        item(mEdit, "mEditPaste", QStringLiteral("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
    mEditDelete = item(mEdit, "mEditDelete", QStringLiteral("&Delete"),
                       QKeySequence(Qt::CTRL | Qt::Key_Delete));
    mEdit->addSeparator();
    mEditSelectAll = item(mEdit, "mEditSelectAll", QStringLiteral("&Select All"));
    mEdit->addSeparator();
    mEditFont = item(mEdit, "mEditFont", QStringLiteral("&Font"));
    mEditWordWrap = item(mEdit, "mEditWordWrap", QStringLiteral("&Word Warp"));
    mEditWordWrap->setCheckable(true);

    mSearch = new QMenu(QStringLiteral("&Search"));
    mSearchFind = item(mSearch, "mSearchFind", QStringLiteral("&Find..."));
    mSearchAgain =
        item(mSearch, "mSearchAgain", QStringLiteral("Find &Again"), QKeySequence(Qt::Key_F3));
    mSearchReplace = item(mSearch, "mSearchReplace", QStringLiteral("&Replace..."));

    mHTML = new QMenu(QStringLiteral("&HTML"));
    mComments = item(mHTML, "mComments", QStringLiteral("&Comments"));
    mEntities = item(mHTML, "mEntities", QStringLiteral("&Entities..."));
    mCFormat = item(mHTML, "mCFormat", QStringLiteral("F&ormating..."));
    mHeadings = item(mHTML, "mHeadings", QStringLiteral("&Headings..."));
    mImage = item(mHTML, "mImage", QStringLiteral("&Images..."));
    mLinks = item(mHTML, "mLinks", QStringLiteral("&Links..."));
    mLists = item(mHTML, "mLists", QStringLiteral("Li&sts..."));
    mOther = item(mHTML, "mOther", QStringLiteral("&Other Tags..."));
    mRules = item(mHTML, "mRules", QStringLiteral("Horizontal &Rules..."));

    // Routing to the frame: one implementation per command.
    route(mFileNew, m_frame->mFileNew);
    route(mFileOpen, m_frame->mFileOpen);
    route(mFilePref, m_frame->mFileView);
    route(mFileExit, m_frame->mFileExit);
    routeButton(mEntities, m_frame->sbEntity);
    routeButton(mCFormat, m_frame->sbFormat);
    routeButton(mHeadings, m_frame->sbHeading);
    routeButton(mImage, m_frame->sbImage);
    routeButton(mLinks, m_frame->sbLink);
    routeButton(mLists, m_frame->sbLists);
    routeButton(mOther, m_frame->sbOther);

    auto on = [this](QAction* a, void (TMDIEdit::*slot)()) {
        connect(a, &QAction::triggered, this,
                [this, slot] { Errors::guard([&] { (this->*slot)(); }); });
    };
    on(mFileSave, &TMDIEdit::mFileSaveClick);
    on(mSaveAs, &TMDIEdit::mSaveAsClick);
    on(mClose, &TMDIEdit::mCloseClick);
    on(mEditUndo, &TMDIEdit::mEditUndoClick);
    on(mEditCut, &TMDIEdit::mEditCutClick);
    on(mEditCopy, &TMDIEdit::mEditCopyClick);
    on(mEditPaste, &TMDIEdit::mEditPasteClick);
    on(mEditDelete, &TMDIEdit::mEditDeleteClick);
    on(mEditSelectAll, &TMDIEdit::mEditSelectAllClick);
    on(mEditFont, &TMDIEdit::mEditFontClick);
    on(mEditWordWrap, &TMDIEdit::mEditWordWrapClick);
    on(mComments, &TMDIEdit::mCommentsClick);
    on(mRules, &TMDIEdit::mRulesClick);
    on(mFileTest, &TMDIEdit::mFileTestClick);
    on(mGraphics, &TMDIEdit::mGraphicsClick);
    on(mViewer, &TMDIEdit::mViewerClick);
    on(mSearchFind, &TMDIEdit::mSearchFindClick);
    on(mSearchAgain, &TMDIEdit::mSearchAgainClick);
    on(mSearchReplace, &TMDIEdit::mSearchReplaceClick);

    // Find Again works once Find... has been used in this window.
    mSearchAgain->setEnabled(false);
}

void TMDIEdit::setCaptionFromPath() {
    setWindowTitle(Paths::fileNamePart(FilePath));
}

void TMDIEdit::LoadDocument(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir())
        throw EFOpenError(QStringLiteral("Cannot open file %1: it is a folder").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file %1").arg(path));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(QStringLiteral("Cannot open file %1").arg(path));
    // A NUL would end the text there, and saving it would destroy the rest of the file.
    if (bytes.contains('\0'))
        throw EFOpenError(
            QStringLiteral("Cannot open file %1: it contains NUL characters and is no text page")
                .arg(path));

    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                    QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        text = QString::fromLatin1(bytes);
        encoding = PageEncoding::Latin1;
    } else {
        encoding = PageEncoding::Utf8;
    }

    FilePath = path;
    setCaptionFromPath();
    memo->setText(text);
    memo->setModified(false);
    memo->setCaret(0);
    memo->scrollToCaret();
}

void TMDIEdit::writeTo(const QString& path) {
    // Through a symbolic link the file it names is written; the link stays.
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink())
        target = info.exists() ? info.canonicalFilePath() : info.symLinkTarget();

    const bool existed = QFileInfo::exists(target);
    const QFileDevice::Permissions perms =
        existed ? QFile::permissions(target) : QFileDevice::Permissions();
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(QStringLiteral("Cannot create file %1").arg(path));
    // A character Latin-1 cannot hold is kept by writing the page as UTF-8.
    bool latin1 = false;
    if (!memo->writeText(file, encoding == PageEncoding::Latin1, &latin1) || !file.commit())
        throw EWriteError(QStringLiteral("Stream write error"));
    if (existed)
        QFile::setPermissions(target, perms);
    encoding = latin1 ? PageEncoding::Latin1 : PageEncoding::Utf8;
}

void TMDIEdit::mFileSaveClick() {
    if (FilePath.isEmpty()) {
        mSaveAsClick();
        return;
    }
    writeTo(FilePath);
    memo->setModified(false);
}

void TMDIEdit::mSaveAsClick() {
    FileDialogSpec spec;
    spec.title = QStringLiteral("Save HTML File.");
    spec.filter = QStringLiteral("HTML (*.htm)|*.htm|Text (*.txt)|*.txt|All (*.*)|*.*");
    spec.defaultExt = QStringLiteral("htm");
    spec.fileName = FilePath;
    spec.overwritePrompt = true;
    const std::optional<QString> chosen = Prompts::get().saveFile(spec);
    if (!chosen)
        return;
    FilePath = *chosen;
    setCaptionFromPath();
    mFileSaveClick();
}

void TMDIEdit::mCloseClick() {
    parentWidget() ? parentWidget()->close() : close();
}

bool TMDIEdit::FormCloseQuery() {
    if (!memo->modified())
        return true;
    switch (Prompts::get().confirm(QStringLiteral("Save Changes to \"%1\"").arg(caption()), true)) {
    case Answer::Yes:
        // A failed write is reported and keeps the window open.
        return Errors::guard([this] { mFileSaveClick(); });
    case Answer::No:
        return true;
    default:
        return false;
    }
}

void TMDIEdit::closeEvent(QCloseEvent* event) {
    if (m_skipQuery || FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

bool TMDIEdit::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EditMemo) {
        if (event->type() == QEvent::ShortcutOverride &&
            isMenuKey(static_cast<QKeyEvent*>(event))) {
            event->ignore();
            return true;
        }
        if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
            // The release stays here too: passed up to the frame it would show the contents.
            if (event->type() == QEvent::KeyPress)
                Help::showContext(kEditorHelpContext);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TMDIEdit::mEditUndoClick() {
    EditMemo->undo();
}
void TMDIEdit::mEditCutClick() {
    EditMemo->cut();
}
void TMDIEdit::mEditCopyClick() {
    EditMemo->copy();
}
void TMDIEdit::mEditPasteClick() {
    EditMemo->paste();
}

void TMDIEdit::mEditDeleteClick() {
    QTextCursor c = EditMemo->textCursor();
    if (!c.hasSelection())
        return;
    c.removeSelectedText();
    EditMemo->setTextCursor(c);
}

void TMDIEdit::mEditSelectAllClick() {
    // Select without scrolling: keep the scroll bars where they are.
    const int h = EditMemo->horizontalScrollBar()->value();
    const int v = EditMemo->verticalScrollBar()->value();
    memo->setSelection(0, memo->length());
    EditMemo->horizontalScrollBar()->setValue(h);
    EditMemo->verticalScrollBar()->setValue(v);
}

void TMDIEdit::mEditFontClick() {
    if (const std::optional<QFont> f = Prompts::get().chooseFont(EditMemo->font()))
        EditMemo->setFont(*f);
}

void TMDIEdit::mEditWordWrapClick() {
    // The action's check mark has already been reversed by the click.
    const bool wrap = mEditWordWrap->isChecked();
    EditMemo->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    EditMemo->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
}

QString TMDIEdit::SelectedText() const {
    return memo->selectedText();
}

void TMDIEdit::ReplaceSelection(const QString& text) {
    memo->replaceSelection(text);
    memo->scrollToCaret();
}

void TMDIEdit::InsertLinesAfterCaret(const QStringList& lines) {
    Memo::EditGroup group(*memo);
    const int k = memo->lineOfPos(memo->selStart());
    bool appending = false; // lines already added below the text's last line
    for (int i = 0; i < lines.size(); ++i) {
        const int n = k + 1 + i;
        if (n < memo->lineCount()) {
            memo->setCaret(memo->lineStart(n));
            memo->replaceSelection(lines.at(i) + QStringLiteral("\r\n"));
        } else if (appending || !memo->line(memo->lineCount() - 1).isEmpty()) {
            // An empty line appended here is one of the given lines, not room for the next.
            memo->setCaret(memo->length());
            memo->replaceSelection(QStringLiteral("\r\n") + lines.at(i));
            appending = true;
        } else {
            // After an empty last line the line goes in there, so nothing asked for is lost.
            memo->setCaret(memo->length());
            memo->replaceSelection(lines.at(i) + QStringLiteral("\r\n"));
        }
    }
    memo->scrollToCaret();
}

void TMDIEdit::mRulesClick() {
    THRDlg dlg(this);
    if (Prompts::get().runModal(dlg) != QDialog::Accepted)
        return;
    // The rule goes in after the whole selection, which stays as it is: nothing of the
    // selected text is read back and written again, so no length of selection can lose any.
    memo->setCaret(memo->selStart() + memo->selLength());
    ReplaceSelection(dlg.TagText);
}

void TMDIEdit::mCommentsClick() {
    ReplaceSelection(QStringLiteral("<!-- ") + SelectedText() + QStringLiteral(" -->"));
}

void TMDIEdit::mSearchFindClick() {
    FindDialog->showAndRaise();
    mSearchAgain->setEnabled(true);
}

void TMDIEdit::mSearchAgainClick() {
    Find(FindDialog);
}

void TMDIEdit::mSearchReplaceClick() {
    ReplaceDialog->showAndRaise();
}

namespace {
void reportNotFound(const QString& text) {
    Prompts::get().message(QStringLiteral("Failed to find \"") + text + QLatin1Char('"'));
}
} // namespace

void TMDIEdit::Find(TFindDialog* sender) {
    if (!LocateText(*memo, sender->findText(), sender->options()))
        reportNotFound(sender->findText());
}

void TMDIEdit::Replace() {
    const QString findText = ReplaceDialog->findText();
    const QString replaceText = ReplaceDialog->replaceText();
    const TFindOptions options = ReplaceDialog->options();
    if (options & frReplaceAll) {
        // Worked out in one pass and put into the page as one edit: one undo step, and no
        // copy of the page per occurrence.
        const ReplaceAllPlan plan = PlanReplaceAll(
            memo->text(), memo->selStart(), memo->selLength(), findText, replaceText, options);
        if (plan.count == 0)
            return;
        Memo::EditGroup group(*memo);
        memo->setSelection(int(plan.editStart), int(plan.editEnd - plan.editStart));
        memo->replaceSelection(plan.newText);
        memo->setCaret(int(plan.caret));
        memo->scrollToCaret();
        return;
    }
    // An empty find text is nowhere in the page, so an empty selection is no occurrence of it.
    if (!findText.isEmpty() && SameTextIgnoringCase(SelectedText(), findText))
        ReplaceSelection(replaceText);
    if (!LocateText(*memo, findText, options) && (options & frReplace))
        reportNotFound(findText);
}

void TMDIEdit::mFileTestClick() {
    if (memo->modified()) {
        switch (
            Prompts::get().confirm(QStringLiteral("Save Changes to \"%1\"").arg(caption()), true)) {
        case Answer::Yes:
            // A failed save stops the command here: the browser would show the old file.
            mFileSaveClick();
            break;
        case Answer::No:
            break;
        default:
            return;
        }
    }
    if (!FilePath.isEmpty()) // a page never saved has nothing to show
        m_frame->RunTestEngine(FilePath);
}

void TMDIEdit::mGraphicsClick() {
    m_frame->RunGraphicEngine(SelectedText());
}

void TMDIEdit::mViewerClick() {
    m_frame->RunViewerEngine(SelectedText());
}
