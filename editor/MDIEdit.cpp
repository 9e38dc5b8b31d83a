#include "MDIEdit.h"

#include "CommandMenus.h"
#include "Dlghr.h"
#include "DocumentHost.h"
#include "Errors.h"
#include "FindDialogs.h"
#include "Help.h"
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

using CommandTable::Command;

// The window's handler of each of its commands.
const struct {
    Command command;
    void (TMDIEdit::*handler)();
} kDocumentHandlers[] = {
    {Command::FileSave, &TMDIEdit::mFileSaveClick},
    {Command::SaveAs, &TMDIEdit::mSaveAsClick},
    {Command::Close, &TMDIEdit::mCloseClick},
    {Command::FileTest, &TMDIEdit::mFileTestClick},
    {Command::Graphics, &TMDIEdit::mGraphicsClick},
    {Command::Viewer, &TMDIEdit::mViewerClick},
    {Command::EditUndo, &TMDIEdit::mEditUndoClick},
    {Command::EditRedo, &TMDIEdit::mEditRedoClick},
    {Command::EditCut, &TMDIEdit::mEditCutClick},
    {Command::EditCopy, &TMDIEdit::mEditCopyClick},
    {Command::EditPaste, &TMDIEdit::mEditPasteClick},
    {Command::EditDelete, &TMDIEdit::mEditDeleteClick},
    {Command::EditSelectAll, &TMDIEdit::mEditSelectAllClick},
    {Command::EditFont, &TMDIEdit::mEditFontClick},
    {Command::EditWordWrap, &TMDIEdit::mEditWordWrapClick},
    {Command::EditColourMarkup, &TMDIEdit::mEditColourMarkupClick},
    {Command::EditLineNumbers, &TMDIEdit::mEditLineNumbersClick},
    {Command::SearchFind, &TMDIEdit::mSearchFindClick},
    {Command::SearchAgain, &TMDIEdit::mSearchAgainClick},
    {Command::SearchReplace, &TMDIEdit::mSearchReplaceClick},
    {Command::Comments, &TMDIEdit::mCommentsClick},
    {Command::Rules, &TMDIEdit::mRulesClick},
};

// Keys that belong to the menu items even while the text control has the focus: every key of
// the menus but those of Undo, Cut and Paste, which the control does itself just as the items
// would. The control takes Redo's keys for its own redo; through the item they do the same, as
// one command.
bool isMenuKey(const QKeyEvent* k) {
    static const QList<QKeySequence> keys = [] {
        QList<QKeySequence> all;
        for (const CommandTable::Menu& menu : CommandTable::kDocumentMenus)
            for (std::size_t i = 0; i < menu.count; ++i) {
                const Command c = menu.items[i].command;
                if (c != Command::EditUndo && c != Command::EditCut && c != Command::EditPaste)
                    all << CommandMenus::shortcuts(menu.items[i]);
            }
        return all;
    }();
    return keys.contains(QKeySequence(k->keyCombination()));
}

} // namespace

TMDIEdit::TMDIEdit(DocumentHost* host, QWidget* parent) : QWidget(parent) {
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
    // Files dropped on the page open as Open would, once the drop is over.
    connect(
        EditMemo, &PageEdit::filesDropped, this,
        [this](const QStringList& paths) {
            if (m_host)
                m_host->openDroppedFiles(paths);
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
    if (host)
        setHost(host);
    else
        showDisplay(PageDisplay());
}

void TMDIEdit::setHost(DocumentHost* host) {
    if (m_host || !host)
        return;
    m_host = host;
    // The frame's Recent Pages follows Open here too.
    CommandMenus::placeRecentPages(MainMenu.first(), CommandTable::kDocumentMenus[0],
                                   host->recentPagesMenu());
    showDisplay(host->display());
}

void TMDIEdit::runCommand(Command command) {
    if (CommandTable::targetOf(command) == CommandTable::Target::Frame) {
        if (m_host)
            m_host->runCommand(command);
        return;
    }
    for (const auto& h : kDocumentHandlers)
        if (h.command == command)
            (this->*h.handler)();
}

TMDIEdit::~TMDIEdit() {
    qDeleteAll(MainMenu);
}

void TMDIEdit::buildMenus() {
    for (const CommandTable::Menu& m : CommandTable::kDocumentMenus) {
        QMenu* menu =
            CommandMenus::build(m, nullptr, this, [this](Command command) { runCommand(command); });
        // The keys work while this window has the focus, and only there.
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            addAction(a);
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        MainMenu << menu;
    }
    const auto item = [this](const char* name) {
        for (QMenu* menu : std::as_const(MainMenu))
            if (auto* a = menu->findChild<QAction*>(QString::fromLatin1(name)))
                return a;
        return static_cast<QAction*>(nullptr);
    };
    mEditWordWrap = item("mEditWordWrap");
    mEditWordWrap->setCheckable(true);
    mEditColourMarkup = item("mEditColourMarkup");
    mEditColourMarkup->setCheckable(true);
    mEditLineNumbers = item("mEditLineNumbers");
    mEditLineNumbers->setCheckable(true);
    // Find Again works once Find... has been used in this window.
    mSearchAgain = item("mSearchAgain");
    mSearchAgain->setEnabled(false);
}

void TMDIEdit::setCaptionFromPath() {
    setWindowTitle(Paths::fileNamePart(FilePath));
}

void TMDIEdit::LoadDocument(const QString& path) {
    PageFile::Page file = PageFile::read(path);
    FilePath = path;
    setCaptionFromPath();
    page().setText(file.text);
    m_encoding = file.encoding;
    page().setModified(false);
    page().setCaret(0);
    page().scrollToCaret();
}

QString TMDIEdit::encodingName() const {
    return PageFile::encodingName(
        PageFile::encodingOf(page().head(PageFile::kEncodingHead), m_encoding));
}

Memo& TMDIEdit::page() const {
    return EditMemo->memo();
}

PageFile::Pieces TMDIEdit::pagePieces() const {
    return [this](const std::function<void(QStringView)>& take) { page().readPieces(take); };
}

namespace {

// Keeps the page's view where it is while it lives: edits that are no move of the user's.
class KeptView {
public:
    explicit KeptView(QAbstractScrollArea* area)
        : m_area(area), m_h(area->horizontalScrollBar()->value()),
          m_v(area->verticalScrollBar()->value()) {}
    ~KeptView() {
        m_area->horizontalScrollBar()->setValue(m_h);
        m_area->verticalScrollBar()->setValue(m_v);
    }
    KeptView(const KeptView&) = delete;
    KeptView& operator=(const KeptView&) = delete;

private:
    QAbstractScrollArea* m_area;
    int m_h, m_v;
};

} // namespace

TMDIEdit::SaveAnswer TMDIEdit::askHowToSave(const PageFile::SavePlan& plan) const {
    const PageFile::Unencodable& bad = plan.unencodable;
    QStringList buttons;
    if (plan.offersUtf8)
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
                 PageFile::encodingName(plan.encoding), first,
                 QStringLiteral("%1").arg(uint(bad.firstChar), 4, 16, QLatin1Char('0')).toUpper())
            .arg(page().lineOfPos(int(bad.first)) + 1);
    if (plan.offersUtf8)
        question += plan.declares
                        ? QStringLiteral("Save as UTF-8 writes the whole page as UTF-8 and "
                                         "makes its charset declaration utf-8. ")
                        : QStringLiteral("Save as UTF-8 writes the whole page as UTF-8. ");
    question += QStringLiteral("Write references writes each of them as a numeric character "
                               "reference such as &#%1;.")
                    .arg(uint(bad.firstChar));
    const int choice = Prompts::get().ask(question, buttons, cancel);
    if (choice == cancel || choice < 0 || choice > cancel)
        return SaveAnswer::Cancel;
    return plan.offersUtf8 && choice == 0 ? SaveAnswer::Utf8 : SaveAnswer::References;
}

void TMDIEdit::makeEdit(const PageFile::PlannedEdit& edit) {
    // One undo step; the selection moves with the text around it.
    const KeptView view(EditMemo);
    Memo& memo = page();
    const int from = memo.selStart();
    const int to = from + memo.selLength();
    memo.setSelection(int(edit.from), int(edit.length));
    memo.replaceSelection(edit.text);
    const int movedFrom = int(edit.moved(from));
    memo.setSelection(movedFrom, int(edit.moved(to)) - movedFrom);
}

PageFile::PageReading TMDIEdit::pageReading() const {
    const Memo& memo = page();
    return {memo.head(PageFile::kEncodingHead), pagePieces(),
            [&memo](const std::function<void(QStringView)>& take) { memo.readStore(take); },
            [&memo] { return memo.text(); }};
}

bool TMDIEdit::settleEncoding(PageFile::Encoding& encoding) {
    for (;;) {
        const PageFile::SavePlan plan = PageFile::planSave(pageReading(), m_encoding);
        encoding = plan.encoding;
        if (plan.unencodable.count == 0)
            return true;
        // The answer becomes an edit of the page, so that what is written is what the page
        // shows, and the next save asks nothing.
        switch (askHowToSave(plan)) {
        case SaveAnswer::Cancel:
            return false;
        case SaveAnswer::Utf8:
            if (plan.utf8Declaration)
                makeEdit(*plan.utf8Declaration);
            m_encoding = PageFile::Encoding::Utf8;
            break;
        case SaveAnswer::References:
            makeEdit(plan.references);
            break;
        }
    }
}

void TMDIEdit::writePage(PageFile::Encoding encoding) {
    PageFile::write(FilePath, pagePieces(), encoding);
    m_encoding = encoding;
    page().setModified(false);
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
    spec.filter = QStringLiteral("HTML (*.htm)|*.htm|Text (*.txt)|*.txt|All (*.*)|*.*");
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
    if (!page().modified())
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
    // Select without scrolling.
    const KeptView view(EditMemo);
    page().setSelection(0, page().length());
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
    if (m_host)
        m_host->changeDisplay(display);
    else
        showDisplay(display);
}

void TMDIEdit::showDisplay(const PageDisplay& display) {
    m_display = display;
    mEditColourMarkup->setChecked(display.colourMarkup);
    mEditLineNumbers->setChecked(display.lineNumbers);
    EditMemo->setLineNumbers(display.lineNumbers);
    static const MarkupColours markup;
    EditMemo->setLineColours(display.colourMarkup ? &markup : nullptr);
}

void TMDIEdit::startPage(const QStringList& lines, int caret) {
    // Setting the text leaves no undo step: the skeleton is where the page starts.
    page().setText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    page().setCaret(caret);
    page().setModified(true);
    page().scrollToCaret();
}

void TMDIEdit::startRecoveredPage(const QString& text, const QString& path,
                                  PageFile::Encoding encoding) {
    FilePath = path;
    if (FilePath.isEmpty())
        setWindowTitle(QStringLiteral("Untitled"));
    else
        setCaptionFromPath();
    page().setText(text);
    m_encoding = encoding;
    page().setCaret(0);
    page().setModified(true);
    page().scrollToCaret();
}

QString TMDIEdit::SelectedText() const {
    return page().selectedText();
}

void TMDIEdit::ReplaceSelection(const QString& text) {
    page().replaceSelection(text);
    page().scrollToCaret();
}

void TMDIEdit::insertBeforeSelection(const QString& text) {
    page().setCaret(page().selStart());
    ReplaceSelection(text);
}

void TMDIEdit::wrapSelection(const QString& before, const QString& after) {
    Memo::EditGroup group(page());
    const int s = page().selStart();
    const int end = s + int(before.size()) + page().selLength();
    page().setCaret(s);
    page().replaceSelection(before);
    page().setCaret(end);
    page().replaceSelection(after);
    page().setCaret(end);
    page().scrollToCaret();
}

void TMDIEdit::InsertLinesAfterCaret(const QStringList& lines) {
    Memo::EditGroup group(page());
    const int k = page().lineOfPos(page().selStart());
    bool appending = false; // lines already added below the text's last line
    for (int i = 0; i < lines.size(); ++i) {
        const int n = k + 1 + i;
        if (n < page().lineCount()) {
            page().setCaret(page().lineStart(n));
            page().replaceSelection(lines.at(i) + QStringLiteral("\r\n"));
        } else if (appending || !page().line(page().lineCount() - 1).isEmpty()) {
            // An empty line appended here is one of the given lines, not room for the next.
            page().setCaret(page().length());
            page().replaceSelection(QStringLiteral("\r\n") + lines.at(i));
            appending = true;
        } else {
            // After an empty last line the line goes in there, so nothing asked for is lost.
            page().setCaret(page().length());
            page().replaceSelection(lines.at(i) + QStringLiteral("\r\n"));
        }
    }
    page().scrollToCaret();
}

void TMDIEdit::mRulesClick() {
    THRDlg dlg(this);
    if (Prompts::get().runModal(dlg) != QDialog::Accepted)
        return;
    // The rule goes in after the whole selection, which stays as it is: nothing of the
    // selected text is read back and written again, so no length of selection can lose any.
    page().setCaret(page().selStart() + page().selLength());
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
    if (!LocateText(page(), sender->findText(), sender->options()))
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
            page().text(), page().selStart(), page().selLength(), findText, replaceText, options);
        if (plan.count == 0)
            return;
        Memo::EditGroup group(page());
        page().setSelection(int(plan.editStart), int(plan.editEnd - plan.editStart));
        page().replaceSelection(plan.newText);
        page().setCaret(int(plan.caret));
        page().scrollToCaret();
        return;
    }
    // An empty find text is nowhere in the page, so an empty selection is no occurrence of it.
    if (!findText.isEmpty() && SameTextIgnoringCase(SelectedText(), findText))
        ReplaceSelection(replaceText);
    if (!LocateText(page(), findText, options) && (options & frReplace))
        reportNotFound(findText);
}

void TMDIEdit::mFileTestClick() {
    if (page().modified()) {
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
    if (!FilePath.isEmpty() && m_host) // a page never saved has nothing to show
        m_host->RunTestEngine(FilePath);
}

void TMDIEdit::mGraphicsClick() {
    if (m_host)
        m_host->RunGraphicEngine(SelectedText());
}

void TMDIEdit::mViewerClick() {
    if (m_host)
        m_host->RunViewerEngine(SelectedText());
}
