/*
 * Ties one page's text control to its file, its checks, its tag help, its searches and its menus.
 * A menu item's command arrives in runCommand, which passes the frame's commands to the host and
 * looks the others up in kDocumentHandlers. Display choices make a round trip: a click goes
 * through displayChoice to changeDisplay, with a host on to the host, and takes effect in
 * showDisplay. Loading and saving go through m_file, while FilePath, empty for a page without a
 * name, decides whether a save has to ask for one.
 */
#include "MDIEdit.h"

#include "CommandWidgets.h"
#include "DocumentHost.h"
#include "Errors.h"
#include "Help.h"
#include "Insertion.h"
#include "MarkupAssist.h"
#include "MarkupColours.h"
#include "Memo.h"
#include "PageCheck.h"
#include "PageEdit.h"
#include "PageSearch.h"
#include "Paths.h"
#include "Prompts.h"
#include "TagCommands.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <utility>

namespace {

constexpr int kEditorHelpContext = 5;

// The size is in pixels, not points, so the screen's resolution setting does not change it.
QFont arial13() {
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(13);
    return f;
}

using CommandTable::Command;

// The Edit menu's check items of PageDisplay, by their action's name.
const struct {
    // The name must be that of an item in the document menus: showDisplay and displayChoice use
    // the action they find without a test for null.
    const char* item;
    bool PageDisplay::*choice;
} kDisplayItems[] = {{"mEditColourMarkup", &PageDisplay::colourMarkup},
                     {"mEditLineNumbers", &PageDisplay::lineNumbers},
                     {"mEditCheckAsYouType", &PageDisplay::checkAsYouType},
                     {"mEditComplete", &PageDisplay::complete},
                     {"mEditCloseTags", &PageDisplay::closeTags},
                     {"mEditMarkPairs", &PageDisplay::markPairs},
                     {"mEditRenamePairs", &PageDisplay::renamePairs}};

// The window's handler of each of its commands.
const CommandTable::Handler<TMDIEdit> kDocumentHandlers[] = {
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
    {Command::EditCheckAsYouType, &TMDIEdit::mEditCheckAsYouTypeClick},
    {Command::SearchFind, &TMDIEdit::mSearchFindClick},
    {Command::SearchAgain, &TMDIEdit::mSearchAgainClick},
    {Command::SearchReplace, &TMDIEdit::mSearchReplaceClick},
    {Command::Comments, &TMDIEdit::mCommentsClick},
    {Command::Rules, &TMDIEdit::mRulesClick},
    {Command::CheckPage, &TMDIEdit::mCheckPageClick},
    {Command::NextMessage, &TMDIEdit::mNextMessageClick},
    {Command::PreviousMessage, &TMDIEdit::mPreviousMessageClick},
    {Command::EditComplete, &TMDIEdit::mEditCompleteClick},
    {Command::EditCloseTags, &TMDIEdit::mEditCloseTagsClick},
    {Command::EditMarkPairs, &TMDIEdit::mEditMarkPairsClick},
    {Command::EditRenamePairs, &TMDIEdit::mEditRenamePairsClick},
    {Command::SearchMatchingTag, &TMDIEdit::mSearchMatchingTagClick},
    {Command::SearchSelectElement, &TMDIEdit::mSearchSelectElementClick},
    {Command::CharactersToReferences, &TMDIEdit::mCharactersToReferencesClick},
    {Command::ReferencesToCharacters, &TMDIEdit::mReferencesToCharactersClick},
};

} // namespace

// The order matters: the control comes first because page() reaches through it, and the menus and
// helpers must exist before setHost or showDisplay sets them to the display choices.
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
    // The path is handed over as a function because FilePath changes with a load, a Save As or a
    // recovery.
    m_check = new PageCheck(
        page(), *EditMemo, [this] { return FilePath; }, this);
    m_assist = new MarkupAssist(EditMemo, &EditMemo->memo());
    m_file = new PageFileState(page(), this);
    // Both signals are passed on as the window's own, so that others can follow a save without
    // knowing m_file.
    connect(m_file, &PageFileState::aboutToWrite, this, &TMDIEdit::aboutToWrite);
    connect(m_file, &PageFileState::written, this, &TMDIEdit::saved);
    // Files dropped on the page open as Open would, once the drop is over.
    connect(
        EditMemo, &PageEdit::filesDropped, this,
        [this](const QStringList& paths) {
            // Tested at the time of the drop, since the host may be given only later through
            // setHost.
            if (m_host)
                m_host->openFiles(paths);
        },
        Qt::QueuedConnection);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(EditMemo);
    // Giving the window the focus puts the keyboard into the text control.
    setFocusProxy(EditMemo);

    m_search = new PageSearch(this, page());

    // Needed before the lines below: they use mEditWordWrap and look items up by name.
    buildMenus();
    // FormCreate: the check mark follows the control's word wrap.
    mEditWordWrap->setChecked(EditMemo->lineWrapMode() != QPlainTextEdit::NoWrap);
    if (host)
        setHost(host);
    else
        showDisplay(PageDisplay());
}

// Only the first host counts. A second call returns at once, which also keeps the Recent Pages
// submenu from being put in twice.
void TMDIEdit::setHost(DocumentHost* host) {
    if (m_host || !host)
        return;
    m_host = host;
    // The frame's Recent Pages follows Open here too.
    CommandWidgets::placeRecentPages(MainMenu.first(), CommandTable::kDocumentMenus[0],
                                     host->recentPagesMenu());
    showDisplay(host->display());
}

// A frame command without a host is dropped silently; it never reaches the window's own table.
void TMDIEdit::runCommand(Command command) {
    if (CommandTable::targetOf(command) == CommandTable::Target::Frame) {
        if (m_host)
            m_host->runCommand(command);
        return;
    }
    CommandTable::runHandler(*this, kDocumentHandlers, command);
}

TMDIEdit::~TMDIEdit() {
    // The menus were built without a parent, so nothing else deletes them. The Recent Pages
    // submenu is not lost with them, as a QMenu does not own the menus inserted into it.
    qDeleteAll(MainMenu);
}

void TMDIEdit::buildMenus() {
    MainMenu = CommandWidgets::buildDocumentMenus(this, [this](Command c) { runCommand(c); });
    mEditWordWrap = menuItem("mEditWordWrap");
    // Find Again works once Find... has been used in this window.
    mSearchAgain = menuItem("mSearchAgain");
    mSearchAgain->setEnabled(false);
}

// Searches by object name, which build sets from the table's row; the actions are children of
// their menu. A name that no row has gives null.
QAction* TMDIEdit::menuItem(const char* name) const {
    for (QMenu* menu : MainMenu)
        if (auto* a = menu->findChild<QAction*>(QString::fromLatin1(name)))
            return a;
    return nullptr;
}

void TMDIEdit::setCaptionFromPath() {
    setWindowTitle(Paths::fileNamePart(FilePath));
}

void TMDIEdit::LoadDocument(const QString& path) {
    // Reading comes first: if it throws, the path, the title and the text are still those of the
    // page shown before.
    PageFile::Page file = PageFile::read(path);
    FilePath = path;
    setCaptionFromPath();
    m_file->take(std::move(file), caption());
}

Memo& TMDIEdit::page() const {
    return EditMemo->memo();
}

// Yes means written, No that the save was given up, and NoName, which only saveAs gives, that no
// file name was chosen. Callers treat the last two differently.
TMDIEdit::Saved TMDIEdit::save() {
    if (FilePath.isEmpty())
        return saveAs();
    return m_file->save(FilePath, caption()) ? Saved::Yes : Saved::No;
}

TMDIEdit::Saved TMDIEdit::saveAs() {
    const std::optional<QString> chosen = PageFileState::chooseName(FilePath);
    if (!chosen)
        return Saved::NoName;
    // Asked before the name changes: a cancelled save leaves the page as it was.
    PageFile::Encoding encoding{};
    // settleEncoding fills in encoding, which is used for the write below; on false, neither the
    // name nor the file has been touched.
    if (!m_file->settleEncoding(encoding, caption()))
        return Saved::No;
    FilePath = *chosen;
    setCaptionFromPath();
    PageOnDisk::SaveTo to;
    to.path = FilePath;
    m_file->write(encoding, to);
    return Saved::Yes;
}

void TMDIEdit::mFileSaveClick() {
    save();
}

void TMDIEdit::mSaveAsClick() {
    saveAs();
}

void TMDIEdit::mCloseClick() {
    // In the frame the parent is the sub-window that holds the page, and that is what has to
    // close; a window without a parent closes itself.
    parentWidget() ? parentWidget()->close() : close();
}

Answer TMDIEdit::askToSave() const {
    return Prompts::get().confirm(QStringLiteral("Save Changes to \"%1\"").arg(caption()), true);
}

// True lets the window close. An unchanged page closes without a question, and every answer other
// than Yes and No keeps the window open.
bool TMDIEdit::FormCloseQuery() {
    if (!page().modified())
        return true;
    switch (askToSave()) {
    case Answer::Yes: {
        // A failed or cancelled save keeps the window open; a page whose Save As dialog was
        // cancelled closes unsaved.
        Saved saved = Saved::No;
        // saved starts as No and the guard's result is tested too, so a save that throws counts as
        // a refusal. NoName passes: a new page answered Yes and then cancelled in the name dialog
        // closes.
        return Errors::guard([&] { saved = save(); }) && saved != Saved::No;
    }
    case Answer::No:
        return true;
    default:
        return false;
    }
}

void TMDIEdit::closeEvent(QCloseEvent* event) {
    // With m_skipQuery set the window closes unasked and without closingAgreed, so FramePages
    // reports no pageClosed for it.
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
            CommandWidgets::isDocumentMenuKey(
                QKeySequence(static_cast<QKeyEvent*>(event)->keyCombination()))) {
            // The text control would otherwise claim the key as its own. Left ignored and kept
            // from the control, the key goes on to the menu item's shortcut. Undo, Cut and Paste
            // are not among these keys, so the control still handles them.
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
    // Without a selection nothing happens; the character after the caret is not deleted.
    if (page().selLength() > 0)
        page().replaceSelection(QString());
}

void TMDIEdit::mEditSelectAllClick() {
    // Select without scrolling.
    const Memo::KeptView view(page());
    page().setSelection(0, page().length());
}

// Changes this window alone, unlike the choices that go through displayChoice; a cancelled dialog
// gives no font and leaves the old one.
void TMDIEdit::mEditFontClick() {
    if (const std::optional<QFont> f = Prompts::get().chooseFont(EditMemo->font()))
        EditMemo->setFont(*f);
}

void TMDIEdit::mEditWordWrapClick() {
    // The action's check mark has already been reversed by the click.
    const bool wrap = mEditWordWrap->isChecked();
    EditMemo->setLineWrapMode(wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // Wrapped lines fit the width, so the horizontal bar has nothing to scroll and is hidden.
    EditMemo->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
}

void TMDIEdit::mEditColourMarkupClick() {
    displayChoice(&PageDisplay::colourMarkup, "mEditColourMarkup");
}
void TMDIEdit::mEditLineNumbersClick() {
    displayChoice(&PageDisplay::lineNumbers, "mEditLineNumbers");
}
void TMDIEdit::mEditCheckAsYouTypeClick() {
    displayChoice(&PageDisplay::checkAsYouType, "mEditCheckAsYouType");
}

void TMDIEdit::mCheckPageClick() {
    m_check->checkNow();
    emit messagesWanted();
}

void TMDIEdit::mNextMessageClick() {
    m_check->goTo(m_check->nextFrom(false));
    emit messagesWanted();
}

void TMDIEdit::mPreviousMessageClick() {
    // The same walk as for the next message, with the flag turning it backwards.
    m_check->goTo(m_check->nextFrom(true));
    emit messagesWanted();
}

void TMDIEdit::displayChoice(bool PageDisplay::*choice, const char* item) {
    // The action's check mark has already been reversed by the click.
    PageDisplay d = m_display;
    // Only a copy is changed; m_display follows in showDisplay. With line numbers off, a click
    // checks the item, d.lineNumbers becomes true, and the other choices go along as they were.
    d.*choice = menuItem(item)->isChecked();
    changeDisplay(d);
}

void TMDIEdit::mEditCompleteClick() {
    displayChoice(&PageDisplay::complete, "mEditComplete");
}
void TMDIEdit::mEditCloseTagsClick() {
    displayChoice(&PageDisplay::closeTags, "mEditCloseTags");
}
void TMDIEdit::mEditMarkPairsClick() {
    displayChoice(&PageDisplay::markPairs, "mEditMarkPairs");
}
void TMDIEdit::mEditRenamePairsClick() {
    displayChoice(&PageDisplay::renamePairs, "mEditRenamePairs");
}
void TMDIEdit::mSearchMatchingTagClick() {
    m_assist->goToMatchingTag();
}
void TMDIEdit::mSearchSelectElementClick() {
    m_assist->selectElement();
}
void TMDIEdit::mCharactersToReferencesClick() {
    m_assist->charactersToReferences();
}
void TMDIEdit::mReferencesToCharactersClick() {
    m_assist->referencesToCharacters();
}

// With a host nothing is shown here directly: the host holds the choice for every page, and the
// window shows what comes back through showDisplay.
void TMDIEdit::changeDisplay(const PageDisplay& display) {
    if (m_host)
        m_host->changeDisplay(display);
    else
        showDisplay(display);
}

void TMDIEdit::showDisplay(const PageDisplay& display) {
    m_display = display;
    // setChecked emits toggled but not triggered, so setting the marks does not run the commands
    // and start the round again.
    for (const auto& d : kDisplayItems)
        menuItem(d.item)->setChecked(display.*d.choice);
    m_check->setChoice(
        {display.checkAsYouType, display.checkMarkup, display.checkLinks, display.checkSpelling});
    m_assist->setChoices(
        {display.complete, display.closeTags, display.markPairs, display.renamePairs});
    EditMemo->setLineNumbers(display.lineNumbers);
    // One object serves all windows and lives until the program ends, so the pointer given to each
    // control stays valid; null turns the colours off.
    static const MarkupColours markup;
    EditMemo->setLineColours(display.colourMarkup ? &markup : nullptr);
}

// Every line ends with a break, the last one too: the lines a and b become "a\r\nb\r\n".
void TMDIEdit::startPage(const QStringList& lines, int caret) {
    // Setting the text leaves no undo step: the skeleton is where the page starts.
    page().setText(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    page().setCaret(caret);
    // Marked as changed, so that closing the page asks to save it even if nothing was typed.
    page().setModified(true);
    page().scrollToCaret();
}

void TMDIEdit::startRecoveredPage(const QString& text, const QString& path,
                                  PageFile::Encoding encoding, PageFile::LineBreak lineBreak,
                                  const QString& overruled) {
    FilePath = path;
    // A copy of a page that never had a file keeps an empty path, and its first save therefore
    // asks for a name.
    if (FilePath.isEmpty())
        setWindowTitle(QStringLiteral("Untitled"));
    else
        setCaptionFromPath();
    m_file->startRecovered(text, path, encoding, lineBreak, overruled);
}

void TMDIEdit::offerReload() {
    // A page with unsaved changes is left alone, since loading the file again would discard them.
    if (FilePath.isEmpty() || page().modified())
        return;
    // The question comes first and the load runs inside the guard; if reading fails, the page
    // stays as it was.
    if (m_file->offerReload(FilePath, caption()))
        Errors::guard([&] { LoadDocument(FilePath); });
}

QString TMDIEdit::SelectedText() const {
    return page().selectedText();
}

void TMDIEdit::ReplaceSelection(const QString& text) {
    Insertion::replaceSelection(page(), text);
}

void TMDIEdit::insertBeforeSelection(const QString& text) {
    Insertion::insertBeforeSelection(page(), text);
}

void TMDIEdit::wrapSelection(const QString& before, const QString& after) {
    Insertion::wrapSelection(page(), before, after);
}

void TMDIEdit::InsertLinesAfterCaret(const QStringList& lines) {
    Insertion::insertLinesAfterCaret(page(), lines);
}

void TMDIEdit::mRulesClick() {
    TagCommands::rule(*this);
}

void TMDIEdit::mCommentsClick() {
    TagCommands::comment(*this);
}

void TMDIEdit::mSearchFindClick() {
    m_search->showFind();
    // The item then stays enabled for as long as the window lives.
    mSearchAgain->setEnabled(true);
}

void TMDIEdit::mSearchAgainClick() {
    m_search->findAgain();
}

void TMDIEdit::mSearchReplaceClick() {
    m_search->showReplace();
}

void TMDIEdit::Find(TFindDialog* sender) {
    m_search->find(sender);
}

void TMDIEdit::Replace() {
    m_search->replace();
}

// The browser reads the file on disk, so changes are offered for saving first. After No it shows
// the file as last saved. A new page whose name dialog is cancelled gives NoName, gets past the
// test for No, and stops at the empty path below.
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

// The selected text is the program's argument, an empty string when nothing is selected.
void TMDIEdit::mGraphicsClick() {
    if (m_host)
        m_host->RunGraphicEngine(SelectedText());
}

void TMDIEdit::mViewerClick() {
    if (m_host)
        m_host->RunViewerEngine(SelectedText());
}
