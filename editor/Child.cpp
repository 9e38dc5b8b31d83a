#include "Child.h"

#include "Dlghr.h"
#include "Errors.h"
#include "FindDialogs.h"
#include "Help.h"
#include "Main.h"
#include "MarkupColours.h"
#include "Memo.h"
#include "PageEdit.h"
#include "Paths.h"
#include "Prompts.h"
#include "Search.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

constexpr int kEditorHelpContext = 5;

QFont arial13() {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    return f;
}

// Keys that belong to the menu items even while the text control has the focus. The control
// takes Redo's keys for its own redo; through the item they do the same, as one command.
bool isMenuKey(const QKeyEvent* k) {
    const QKeySequence seq(k->keyCombination());
    return seq == QKeySequence(Qt::CTRL | Qt::Key_Delete) ||
           seq == QKeySequence(Qt::CTRL | Qt::Key_T) || seq == QKeySequence(Qt::Key_F3) ||
           seq == QKeySequence(Qt::CTRL | Qt::Key_Q) || seq == QKeySequence(Qt::CTRL | Qt::Key_Y) ||
           seq == QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
}

} // namespace

TMDIEdit::TMDIEdit(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_DeleteOnClose);
    auto* edit = new PageEdit(this);
    EditMemo = edit;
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
    // Files dropped on the page open as Open would, once the drop is over.
    connect(
        edit, &PageEdit::filesDropped, this,
        [](const QStringList& paths) {
            if (MDIMain)
                MDIMain->openDroppedFiles(paths);
        },
        Qt::QueuedConnection);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(EditMemo);
    setFocusProxy(EditMemo);

    FindDialog = new TFindDialog(this);
    ReplaceDialog = new TReplaceDialog(this);
    connect(FindDialog, &TFindDialog::findNext, this,
            Errors::guarded([this] { Find(FindDialog); }));
    connect(ReplaceDialog, &TFindDialog::findNext, this,
            Errors::guarded([this] { Find(ReplaceDialog); }));
    connect(ReplaceDialog, &TReplaceDialog::replace, this,
            Errors::guarded(this, &TMDIEdit::Replace));

    buildMenus();
    // FormCreate: the check mark follows the control's word wrap.
    mEditWordWrap->setChecked(EditMemo->lineWrapMode() != QPlainTextEdit::NoWrap);
    showDisplay(MDIMain ? MDIMain->display() : PageDisplay());
}

TMDIEdit::~TMDIEdit() {
    qDeleteAll(MainMenu);
}

namespace {

// The four menus, in the order of the bar.
enum class In { File, Edit, Search, HTML };

struct MenuSpec {
    const char* name;
    const char* title;
};

const MenuSpec kMenus[] = {
    {"mFile", "&File"}, {"mEdit", "&Edit"}, {"mSearch", "&Search"}, {"mHTML", "&HTML"}};

// One row per item in the order of the menus; a row without a name is a separator.
struct ItemSpec {
    In menu;
    const char* name;
    const char* caption;
    const char* shortcut; // portable text, alternatives apart by "; ", or none
    void (TMDIEdit::*handler)();
};

const ItemSpec kItems[] = {
    {In::File, "mFileNew", "&New", "Ctrl+N", &TMDIEdit::mFileNewClick},
    {In::File, "mFileOpen", "&Open", "Ctrl+O", &TMDIEdit::mFileOpenClick},
    {In::File, "mFileSave", "&Save", "Ctrl+S", &TMDIEdit::mFileSaveClick},
    {In::File, "mSaveAs", "&Save As...", "Ctrl+Shift+S", &TMDIEdit::mSaveAsClick},
    {In::File, "mClose", "&Close", "Ctrl+W", &TMDIEdit::mCloseClick},
    {In::File, nullptr, nullptr, nullptr, nullptr},
    {In::File, "mFilePref", "&Preferences...", nullptr, &TMDIEdit::mFilePrefClick},
    {In::File, "mFileTest", "&Test", "Ctrl+T", &TMDIEdit::mFileTestClick},
    {In::File, "mGraphics", "&Graphic Editor", nullptr, &TMDIEdit::mGraphicsClick},
    {In::File, "mViewer", "&Viewer", nullptr, &TMDIEdit::mViewerClick},
    {In::File, nullptr, nullptr, nullptr, nullptr},
    {In::File, "mFileExit", "E&xit", "Ctrl+Q", &TMDIEdit::mFileExitClick},
    {In::Edit, "mEditUndo", "&Undo", "Ctrl+Z", &TMDIEdit::mEditUndoClick},
    {In::Edit, "mEditRedo", "&Redo", "Ctrl+Y; Ctrl+Shift+Z", &TMDIEdit::mEditRedoClick},
    {In::Edit, "mEditCut", "C&ut", "Ctrl+X", &TMDIEdit::mEditCutClick},
    // Copy shows Ctrl+X as well; the key goes to Cut, the first item that carries it.
    {In::Edit, "mEditCopy", "&Copy\tCtrl+X", nullptr, &TMDIEdit::mEditCopyClick},
    {In::Edit, "mEditPaste", "&Paste", "Ctrl+V", &TMDIEdit::mEditPasteClick},
    {In::Edit, "mEditDelete", "&Delete", "Ctrl+Del", &TMDIEdit::mEditDeleteClick},
    {In::Edit, nullptr, nullptr, nullptr, nullptr},
    {In::Edit, "mEditSelectAll", "&Select All", nullptr, &TMDIEdit::mEditSelectAllClick},
    {In::Edit, nullptr, nullptr, nullptr, nullptr},
    {In::Edit, "mEditFont", "&Font", nullptr, &TMDIEdit::mEditFontClick},
    {In::Edit, "mEditWordWrap", "&Word Warp", nullptr, &TMDIEdit::mEditWordWrapClick},
    {In::Edit, nullptr, nullptr, nullptr, nullptr},
    {In::Edit, "mEditColourMarkup", "Colour Mark-up", nullptr, &TMDIEdit::mEditColourMarkupClick},
    {In::Edit, "mEditLineNumbers", "Line Numbers", nullptr, &TMDIEdit::mEditLineNumbersClick},
    {In::Search, "mSearchFind", "&Find...", "Ctrl+F", &TMDIEdit::mSearchFindClick},
    {In::Search, "mSearchAgain", "Find &Again", "F3", &TMDIEdit::mSearchAgainClick},
    {In::Search, "mSearchReplace", "&Replace...", "Ctrl+H", &TMDIEdit::mSearchReplaceClick},
    {In::HTML, "mComments", "&Comments", nullptr, &TMDIEdit::mCommentsClick},
    {In::HTML, "mEntities", "&Entities...", nullptr, &TMDIEdit::mEntitiesClick},
    {In::HTML, "mCFormat", "F&ormating...", nullptr, &TMDIEdit::mCFormatClick},
    {In::HTML, "mHeadings", "&Headings...", nullptr, &TMDIEdit::mHeadingsClick},
    {In::HTML, "mImage", "&Images...", nullptr, &TMDIEdit::mImageClick},
    {In::HTML, "mLinks", "&Links...", nullptr, &TMDIEdit::mLinksClick},
    {In::HTML, "mLists", "Li&sts...", nullptr, &TMDIEdit::mListsClick},
    {In::HTML, "mOther", "&Other Tags...", nullptr, &TMDIEdit::mOtherClick},
    {In::HTML, "mRules", "Horizontal &Rules...", nullptr, &TMDIEdit::mRulesClick},
};

} // namespace

void TMDIEdit::buildMenus() {
    for (const MenuSpec& m : kMenus) {
        auto* menu = new QMenu(QString::fromLatin1(m.title));
        menu->setObjectName(QString::fromLatin1(m.name));
        MainMenu << menu;
    }
    for (const ItemSpec& i : kItems) {
        QMenu* menu = MainMenu.at(int(i.menu));
        if (!i.name) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(QString::fromLatin1(i.caption));
        a->setObjectName(QString::fromLatin1(i.name));
        if (i.shortcut)
            a->setShortcuts(QKeySequence::listFromString(QString::fromLatin1(i.shortcut),
                                                         QKeySequence::PortableText));
        addAction(a); // the shortcut works while this window has the focus
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(a, &QAction::triggered, this, Errors::guarded(this, i.handler));
    }
    // The frame's Recent Pages follows Open here too.
    if (MDIMain) {
        QMenu* file = MainMenu.at(int(In::File));
        file->insertMenu(file->findChild<QAction*>(QStringLiteral("mFileSave")),
                         MDIMain->recentPagesMenu());
    }
    mEditWordWrap =
        MainMenu.at(int(In::Edit))->findChild<QAction*>(QStringLiteral("mEditWordWrap"));
    mEditWordWrap->setCheckable(true);
    mEditColourMarkup =
        MainMenu.at(int(In::Edit))->findChild<QAction*>(QStringLiteral("mEditColourMarkup"));
    mEditColourMarkup->setCheckable(true);
    mEditLineNumbers =
        MainMenu.at(int(In::Edit))->findChild<QAction*>(QStringLiteral("mEditLineNumbers"));
    mEditLineNumbers->setCheckable(true);
    // Find Again works once Find... has been used in this window.
    mSearchAgain =
        MainMenu.at(int(In::Search))->findChild<QAction*>(QStringLiteral("mSearchAgain"));
    mSearchAgain->setEnabled(false);
}

void TMDIEdit::setCaptionFromPath() {
    setWindowTitle(Paths::fileNamePart(FilePath));
}

void TMDIEdit::LoadDocument(const QString& path) {
    PageFile::Page page = PageFile::read(path);
    FilePath = path;
    setCaptionFromPath();
    memo->setText(page.text);
    m_encoding = page.encoding;
    memo->setModified(false);
    memo->setCaret(0);
    memo->scrollToCaret();
}

PageFile::Encoding TMDIEdit::declaredEncoding() const {
    // The declaration lies in the first 1024 bytes, which no more than 1024 characters fill.
    QTextDocument* doc = EditMemo->document();
    QTextCursor head(doc);
    head.setPosition(qMin(int(PageFile::kPrescanBytes), doc->characterCount() - 1),
                     QTextCursor::KeepAnchor);
    return PageFile::encodingOf(Memo::toPageText(head.selectedText()), m_encoding);
}

QString TMDIEdit::encodingName() const {
    return PageFile::encodingName(declaredEncoding());
}

PageFile::Pieces TMDIEdit::pagePieces() const {
    return [this](const std::function<void(QStringView)>& take) { memo->readPieces(take); };
}

namespace {

// Where position pos of text stands once the characters in [from, to) are made references.
int afterReferences(const QString& text, int pos, int from, int to, PageFile::Encoding enc) {
    if (pos <= from)
        return pos;
    const int grown =
        int(PageFile::withReferences(QStringView(text).sliced(from, to - from), enc).size()) -
        (to - from);
    if (pos >= to)
        return pos + grown;
    return from +
           int(PageFile::withReferences(QStringView(text).sliced(from, pos - from), enc).size());
}

} // namespace

bool TMDIEdit::settleEncoding(PageFile::Encoding& encoding) {
    using PageFile::Encoding;
    for (;;) {
        // Most pages hold nothing to ask about, and the quick looks find that without making
        // the page text.
        encoding = declaredEncoding();
        const PageFile::Pieces store = [this](const std::function<void(QStringView)>& take) {
            memo->readStore(take);
        };
        if (PageFile::surelyWritable(store, encoding) ||
            PageFile::canWriteAll(pagePieces(), encoding))
            return true;
        const QString text = memo->text();
        const PageFile::Unencodable bad = PageFile::findUnencodable(text, encoding);
        if (bad.count == 0)
            return true;

        const PageFile::Declaration declared = PageFile::findDeclaration(
            QStringView(text).first(PageFile::prescanLength(text, m_encoding)));
        const bool offerUtf8 = encoding != Encoding::Utf8;
        QStringList buttons;
        if (offerUtf8)
            buttons << QStringLiteral("Save as &UTF-8");
        buttons << QStringLiteral("Write &references") << QStringLiteral("&Cancel");
        const int cancel = int(buttons.size()) - 1;
        const QString first = QString::fromUcs4(&bad.firstChar, 1);
        QString question =
            QStringLiteral("\"%1\" holds %2 that %3 cannot write; the first is \"%4\" (U+%5) "
                           "in line %6.\n\n")
                .arg(caption(),
                     bad.count == 1 ? QStringLiteral("a character")
                                    : QStringLiteral("%1 characters").arg(bad.count),
                     PageFile::encodingName(encoding), first,
                     QStringLiteral("%1")
                         .arg(uint(bad.firstChar), 4, 16, QLatin1Char('0'))
                         .toUpper())
                .arg(memo->lineOfPos(int(bad.first)) + 1);
        if (offerUtf8)
            question += declared.found
                            ? QStringLiteral("Save as UTF-8 writes the whole page as UTF-8 and "
                                             "makes its charset declaration utf-8. ")
                            : QStringLiteral("Save as UTF-8 writes the whole page as UTF-8. ");
        question += QStringLiteral("Write references writes each of them as a numeric character "
                                   "reference such as &#%1;.")
                        .arg(uint(bad.firstChar));
        const int choice = Prompts::get().ask(question, buttons, cancel);
        if (choice == cancel || choice < 0 || choice > cancel)
            return false;

        // The answer becomes an edit of the page, one undo step, so that what is written is
        // what the page shows, and the next save asks nothing.
        const int h = EditMemo->horizontalScrollBar()->value();
        const int v = EditMemo->verticalScrollBar()->value();
        int selFrom = memo->selStart();
        int selTo = selFrom + memo->selLength();
        if (offerUtf8 && choice == 0) {
            if (declared.found) {
                const int at = int(declared.labelStart);
                const int length = int(declared.labelLength);
                const QString label = QStringLiteral("utf-8");
                const auto shift = [&](int pos) {
                    return pos <= at            ? pos
                           : pos >= at + length ? pos + int(label.size()) - length
                                                : at;
                };
                selFrom = shift(selFrom);
                selTo = shift(selTo);
                memo->setSelection(at, length);
                memo->replaceSelection(label);
            }
            m_encoding = Encoding::Utf8;
        } else {
            const int from = int(bad.first);
            const int to = int(bad.end);
            selFrom = afterReferences(text, selFrom, from, to, encoding);
            selTo = afterReferences(text, selTo, from, to, encoding);
            memo->setSelection(from, to - from);
            memo->replaceSelection(
                PageFile::withReferences(QStringView(text).sliced(from, to - from), encoding));
        }
        memo->setSelection(selFrom, selTo - selFrom);
        EditMemo->horizontalScrollBar()->setValue(h);
        EditMemo->verticalScrollBar()->setValue(v);
    }
}

void TMDIEdit::writePage(PageFile::Encoding encoding) {
    emit aboutToWrite();
    PageFile::write(FilePath, pagePieces(), encoding);
    m_encoding = encoding;
    memo->setModified(false);
    emit saved();
}

TMDIEdit::Saved TMDIEdit::save() {
    if (FilePath.isEmpty())
        return saveAs();
    PageFile::Encoding encoding{};
    if (!settleEncoding(encoding))
        return Saved::No;
    writePage(encoding);
    return Saved::Yes;
}

TMDIEdit::Saved TMDIEdit::saveAs() {
    FileDialogSpec spec;
    spec.title = QStringLiteral("Save HTML File.");
    spec.filter = QStringLiteral("HTML (*.htm)|*.htm;*.html|Text (*.txt)|*.txt|All (*.*)|*.*");
    spec.anyLetterCase = true; // PAGE.HTM and index.html are pages too
    spec.defaultExt = QStringLiteral("htm");
    spec.fileName = FilePath;
    spec.overwritePrompt = true;
    const std::optional<QString> chosen = Prompts::get().saveFile(spec);
    if (!chosen)
        return Saved::NoName;
    // Asked before the name changes: a cancelled save leaves the page as it was.
    PageFile::Encoding encoding{};
    if (!settleEncoding(encoding))
        return Saved::No;
    FilePath = *chosen;
    setCaptionFromPath();
    writePage(encoding);
    return Saved::Yes;
}

void TMDIEdit::mFileSaveClick() {
    save();
}

void TMDIEdit::mSaveAsClick() {
    saveAs();
}

void TMDIEdit::mCloseClick() {
    parentWidget() ? parentWidget()->close() : close();
}

Answer TMDIEdit::askToSave() const {
    return Prompts::get().confirm(QStringLiteral("Save Changes to \"%1\"").arg(caption()), true);
}

bool TMDIEdit::FormCloseQuery() {
    if (!memo->modified())
        return true;
    switch (askToSave()) {
    case Answer::Yes: {
        // A failed or cancelled save keeps the window open; a page whose Save As dialog was
        // cancelled closes unsaved.
        Saved saved = Saved::No;
        return Errors::guard([&] { saved = save(); }) && saved != Saved::No;
    }
    case Answer::No:
        return true;
    default:
        return false;
    }
}

void TMDIEdit::closeEvent(QCloseEvent* event) {
    if (m_skipQuery) {
        event->accept();
    } else if (FormCloseQuery()) {
        event->accept();
        emit closingAgreed();
    } else {
        event->ignore();
    }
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
void TMDIEdit::mEditRedoClick() {
    EditMemo->redo();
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

void TMDIEdit::mEditColourMarkupClick() {
    PageDisplay d = m_display;
    d.colourMarkup = mEditColourMarkup->isChecked();
    changeDisplay(d);
}

void TMDIEdit::mEditLineNumbersClick() {
    PageDisplay d = m_display;
    d.lineNumbers = mEditLineNumbers->isChecked();
    changeDisplay(d);
}

void TMDIEdit::changeDisplay(const PageDisplay& display) {
    if (MDIMain)
        MDIMain->changeDisplay(display);
    else
        showDisplay(display);
}

void TMDIEdit::showDisplay(const PageDisplay& display) {
    m_display = display;
    mEditColourMarkup->setChecked(display.colourMarkup);
    mEditLineNumbers->setChecked(display.lineNumbers);
    auto* edit = static_cast<PageEdit*>(EditMemo);
    edit->setLineNumbers(display.lineNumbers);
    static const MarkupColours markup;
    edit->setLineColours(display.colourMarkup ? &markup : nullptr);
}

void TMDIEdit::startPage(const QStringList& lines, int caret) {
    // Setting the text leaves no undo step: the skeleton is where the page starts.
    memo->setText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    memo->setCaret(caret);
    memo->setModified(true);
    memo->scrollToCaret();
}

void TMDIEdit::startRecoveredPage(const QString& text, const QString& path,
                                  PageFile::Encoding encoding) {
    FilePath = path;
    if (FilePath.isEmpty())
        setWindowTitle(QStringLiteral("Untitled"));
    else
        setCaptionFromPath();
    memo->setText(text);
    m_encoding = encoding;
    memo->setCaret(0);
    memo->setModified(true);
    memo->scrollToCaret();
}

QString TMDIEdit::SelectedText() const {
    return memo->selectedText();
}

void TMDIEdit::ReplaceSelection(const QString& text) {
    memo->replaceSelection(text);
    memo->scrollToCaret();
}

void TMDIEdit::insertBeforeSelection(const QString& text) {
    memo->setCaret(memo->selStart());
    ReplaceSelection(text);
}

void TMDIEdit::wrapSelection(const QString& before, const QString& after) {
    Memo::EditGroup group(*memo);
    const int s = memo->selStart();
    const int end = s + int(before.size()) + memo->selLength();
    memo->setCaret(s);
    memo->replaceSelection(before);
    memo->setCaret(end);
    memo->replaceSelection(after);
    memo->setCaret(end);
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
    ReplaceSelection(dlg.tagText());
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
        switch (askToSave()) {
        case Answer::Yes:
            // A failed or cancelled save stops the command here: the browser would show the
            // old file.
            if (save() == Saved::No)
                return;
            break;
        case Answer::No:
            break;
        default:
            return;
        }
    }
    if (!FilePath.isEmpty() && MDIMain) // a page never saved has nothing to show
        MDIMain->RunTestEngine(FilePath);
}

void TMDIEdit::mGraphicsClick() {
    if (MDIMain)
        MDIMain->RunGraphicEngine(SelectedText());
}

void TMDIEdit::mViewerClick() {
    if (MDIMain)
        MDIMain->RunViewerEngine(SelectedText());
}

namespace {
// Runs a command of the frame as its menu item or tool button would; a window without a frame
// (only tests make one) has nowhere to send it.
void fireFrame(void (TMDIMain::*command)()) {
    if (MDIMain)
        (MDIMain->*command)();
}
} // namespace

void TMDIEdit::mFileNewClick() {
    fireFrame(&TMDIMain::mFileNewClick);
}
void TMDIEdit::mFileOpenClick() {
    fireFrame(&TMDIMain::mFileOpenClick);
}
void TMDIEdit::mFilePrefClick() {
    fireFrame(&TMDIMain::mFileViewClick);
}
void TMDIEdit::mFileExitClick() {
    fireFrame(&TMDIMain::mFileExitClick);
}
void TMDIEdit::mEntitiesClick() {
    fireFrame(&TMDIMain::sbEntityClick);
}
void TMDIEdit::mCFormatClick() {
    fireFrame(&TMDIMain::sbFormatClick);
}
void TMDIEdit::mHeadingsClick() {
    fireFrame(&TMDIMain::sbHeadingClick);
}
void TMDIEdit::mImageClick() {
    fireFrame(&TMDIMain::sbImageClick);
}
void TMDIEdit::mLinksClick() {
    fireFrame(&TMDIMain::sbLinkClick);
}
void TMDIEdit::mListsClick() {
    fireFrame(&TMDIMain::sbListsClick);
}
void TMDIEdit::mOtherClick() {
    fireFrame(&TMDIMain::sbOtherClick);
}
