// The editor's commands in one table: the frame's menus (shown while no page is open), the
// document window's menus (which stand in for the frame's File menu while a page is active),
// the tool bar and the tool column. A row is one menu item or button, by object name, with its
// caption (a button's hint), shortcut, place and the command it runs. Every command has one
// handler, the frame's or the active document window's, whichever menu or button runs it; a
// document's command does nothing while no page is open.
//
// Plain data, without Qt, so that the desktop tests find the buttons where the frame puts them.
#pragma once

#include <cstddef>
#include <iterator>

namespace CommandTable {

// The commands by their handlers.
enum class Command {
    None, // separators and the Recent Pages submenu run nothing
    // The frame's.
    FileNew,
    FileOpen,
    FileView,
    FileExit,
    WindowsTileV,
    WindowsTileH,
    WindowsCascade,
    Contents,
    HelpAbout,
    InsertCaption, // Bold and Italics, told apart by their buttons
    Time,
    Entity,
    Format,
    Heading,
    Image,
    Link,
    Lists,
    Other,
    // The active document window's.
    FileSave,
    SaveAs,
    Close,
    FileTest,
    Graphics,
    Viewer,
    EditUndo,
    EditRedo,
    EditCut,
    EditCopy,
    EditPaste,
    EditDelete,
    EditSelectAll,
    EditFont,
    EditWordWrap,
    EditColourMarkup,
    EditLineNumbers,
    EditCheckAsYouType,
    SearchFind,
    SearchAgain,
    SearchReplace,
    Comments,
    Rules,
    CheckPage,
    NextMessage,
    PreviousMessage,
    EditComplete,
    EditCloseTags,
    EditMarkPairs,
    EditRenamePairs,
    SearchMatchingTag,
    SearchSelectElement,
    CharactersToReferences,
    ReferencesToCharacters,
};

enum class Target { Frame, Document };
constexpr Target targetOf(Command command) {
    return command < Command::FileSave ? Target::Frame : Target::Document;
}

// A row of the frame's or the document window's table of handlers.
template <class T> struct Handler {
    Command command;
    void (T::*handler)();
};
// Runs command on target through its row of table; nothing when the table has none for it.
template <class T, std::size_t N>
void runHandler(T& target, const Handler<T> (&table)[N], Command command) {
    for (const Handler<T>& row : table)
        if (row.command == command)
            (target.*row.handler)();
}

// A row of a menu; a check item shows a check mark that its click reverses.
enum class Kind { Item, Check, Separator, RecentPages };
struct Item {
    Kind kind;
    const char* name;
    const char* caption;
    Command command;
    const char* shortcut; // portable text, alternatives apart by "; "; nullptr for none
};
constexpr Item item(const char* name, const char* caption, Command command,
                    const char* shortcut = nullptr) {
    return {Kind::Item, name, caption, command, shortcut};
}
constexpr Item check(const char* name, const char* caption, Command command) {
    return {Kind::Check, name, caption, command, nullptr};
}
constexpr Item separator() {
    return {Kind::Separator, nullptr, nullptr, Command::None, nullptr};
}
// The frame's list of the pages opened last, a submenu shown in both File menus.
constexpr Item recentPages() {
    return {Kind::RecentPages, "mFileRecent", "Recent Pages", Command::None, nullptr};
}

struct Menu {
    const char* name; // object name; the frame's menus have none
    const char* title;
    const Item* items;
    std::size_t count;
};

// The frame's menus. Below the Windows menu's items the frame lists the open pages.
inline constexpr Item kFrameFile[] = {
    item("mFileNew", "&New", Command::FileNew, "Ctrl+N"),
    item("mFileOpen", "&Open...", Command::FileOpen, "Ctrl+O"),
    recentPages(),
    separator(),
    item("mFileView", "&Viewers...", Command::FileView),
    separator(),
    item("mFileExit", "E&xit", Command::FileExit, "Ctrl+Q"),
};
inline constexpr Item kFrameWindows[] = {
    item("mWindowsTileV", "Tile &Vertical", Command::WindowsTileV),
    item("mWindowsTileH", "Tile &Horizontal", Command::WindowsTileH),
    item("mWindowsCascade", "&Cascade", Command::WindowsCascade),
};
inline constexpr Item kFrameHelp[] = {
    item("mContents", "&Contents", Command::Contents),
    separator(),
    item("mHelpAbout", "&About", Command::HelpAbout),
};
// File stands first: a page's menus take its place.
inline constexpr Menu kFrameMenus[] = {
    {nullptr, "&File", kFrameFile, std::size(kFrameFile)},
    {nullptr, "Windows", kFrameWindows, std::size(kFrameWindows)},
    {nullptr, "&Help", kFrameHelp, std::size(kFrameHelp)},
};

// The document window's menus.
inline constexpr Item kDocumentFile[] = {
    item("mFileNew", "&New", Command::FileNew, "Ctrl+N"),
    item("mFileOpen", "&Open", Command::FileOpen, "Ctrl+O"),
    recentPages(),
    item("mFileSave", "&Save", Command::FileSave, "Ctrl+S"),
    item("mSaveAs", "&Save As...", Command::SaveAs, "Ctrl+Shift+S"),
    item("mClose", "&Close", Command::Close, "Ctrl+W"),
    separator(),
    item("mFilePref", "&Preferences...", Command::FileView),
    item("mFileTest", "&Test", Command::FileTest, "Ctrl+T"),
    item("mGraphics", "&Graphic Editor", Command::Graphics),
    item("mViewer", "&Viewer", Command::Viewer),
    separator(),
    item("mFileExit", "E&xit", Command::FileExit, "Ctrl+Q"),
};
inline constexpr Item kDocumentEdit[] = {
    item("mEditUndo", "&Undo", Command::EditUndo, "Ctrl+Z"),
    item("mEditRedo", "&Redo", Command::EditRedo, "Ctrl+Y; Ctrl+Shift+Z"),
    item("mEditCut", "C&ut", Command::EditCut, "Ctrl+X"),
    // Copy shows Ctrl+X as well; the key goes to Cut, the first item that carries it.
    item("mEditCopy", "&Copy\tCtrl+X", Command::EditCopy),
    item("mEditPaste", "&Paste", Command::EditPaste, "Ctrl+V"),
    item("mEditDelete", "&Delete", Command::EditDelete, "Ctrl+Del"),
    separator(),
    item("mEditSelectAll", "&Select All", Command::EditSelectAll),
    separator(),
    item("mEditFont", "&Font", Command::EditFont),
    check("mEditWordWrap", "&Word Warp", Command::EditWordWrap),
    separator(),
    check("mEditCheckAsYouType", "Check as You Type", Command::EditCheckAsYouType),
    check("mEditColourMarkup", "Colour Mark-up", Command::EditColourMarkup),
    check("mEditLineNumbers", "Line Numbers", Command::EditLineNumbers),
    check("mEditComplete", "Complete as You Type", Command::EditComplete),
    check("mEditCloseTags", "Close Tags as You Type", Command::EditCloseTags),
    check("mEditMarkPairs", "Mark Paired Tags", Command::EditMarkPairs),
    check("mEditRenamePairs", "Rename Paired Tags", Command::EditRenamePairs),
};
inline constexpr Item kDocumentSearch[] = {
    item("mSearchFind", "&Find...", Command::SearchFind, "Ctrl+F"),
    item("mSearchAgain", "Find &Again", Command::SearchAgain, "F3"),
    item("mSearchReplace", "&Replace...", Command::SearchReplace, "Ctrl+H"),
    separator(),
    item("mSearchMatchingTag", "Matching Tag", Command::SearchMatchingTag, "Ctrl+M"),
    item("mSearchSelectElement", "Select Element", Command::SearchSelectElement, "Ctrl+Shift+M"),
};
// No separator: the desktop tests measure the menu's rows on this one.
inline constexpr Item kDocumentHTML[] = {
    item("mComments", "&Comments", Command::Comments),
    item("mEntities", "&Entities...", Command::Entity),
    item("mCFormat", "F&ormating...", Command::Format),
    item("mHeadings", "&Headings...", Command::Heading),
    item("mImage", "&Images...", Command::Image),
    item("mLinks", "&Links...", Command::Link),
    item("mLists", "Li&sts...", Command::Lists),
    item("mOther", "&Other Tags...", Command::Other),
    item("mRules", "Horizontal &Rules...", Command::Rules),
    item("mCheckPage", "Check Page", Command::CheckPage, "F7"),
    item("mNextMessage", "Next Message", Command::NextMessage, "F8"),
    item("mPreviousMessage", "Previous Message", Command::PreviousMessage, "Shift+F8"),
    item("mCharactersToReferences", "Characters to References", Command::CharactersToReferences),
    item("mReferencesToCharacters", "References to Characters", Command::ReferencesToCharacters),
};
inline constexpr Menu kDocumentMenus[] = {
    {"mFile", "&File", kDocumentFile, std::size(kDocumentFile)},
    {"mEdit", "&Edit", kDocumentEdit, std::size(kDocumentEdit)},
    {"mSearch", "&Search", kDocumentSearch, std::size(kDocumentSearch)},
    {"mHTML", "&HTML", kDocumentHTML, std::size(kDocumentHTML)},
};

struct Button {
    const char* name;
    const char* hint; // the preferences replace those of sbTest, sbPaint and sbViewer
    int offset;       // in the tool bar from its left edge, in the tool column from its top
    Command command;
    const char* caption; // the tool column's buttons show one
};

// The tool bar along the frame's top: 25 x 25 buttons one pixel below its top edge, each
// showing its picture.
constexpr int kToolBarHeight = 27;
constexpr int kToolBarButtonTop = 1;
constexpr int kToolBarButtonSize = 25;
inline constexpr Button kToolBar[] = {
    {"sbNew", "New", 2, Command::FileNew, nullptr},
    {"sbOpen", "Open", 27, Command::FileOpen, nullptr},
    {"sbSave", "Save", 52, Command::FileSave, nullptr},
    {"sbClose", "Close", 76, Command::Close, nullptr},
    {"sbTest", "Test", 116, Command::FileTest, nullptr},
    {"sbPaint", "", 141, Command::Graphics, nullptr},
    {"sbViewer", "", 166, Command::Viewer, nullptr},
    {"sbUndo", "Undo", 204, Command::EditUndo, nullptr},
    {"sbCut", "Cut", 229, Command::EditCut, nullptr},
    {"sbCopy", "Copy", 253, Command::EditCopy, nullptr},
    {"sbPaste", "Paste", 277, Command::EditPaste, nullptr},
    {"sbFind", "Find", 308, Command::SearchFind, nullptr},
    {"sbReplace", "Replace", 333, Command::SearchReplace, nullptr},
    {"sbBold", "Bold", 364, Command::InsertCaption, nullptr},
    {"sbItalic", "Italics", 389, Command::InsertCaption, nullptr},
    {"sbTime", "Date Time", 424, Command::Time, nullptr},
    {"sbExit", "Exit", 488, Command::FileExit, nullptr},
};

// The tool column at the frame's right, below the tool bar: 49 x 25 buttons one pixel inside
// its edges, each showing its caption.
constexpr int kToolColumnWidth = 52;
constexpr int kToolColumnButtonLeft = 1;
constexpr int kToolColumnButtonTop = 1;
constexpr int kToolColumnButtonWidth = 49;
constexpr int kToolColumnButtonHeight = 25;
inline constexpr Button kToolColumn[] = {
    {"sbComment", "Insert Comment", 0, Command::Comments, "Comment"},
    {"sbEntity", "Character Entities.", 24, Command::Entity, "Entity..."},
    {"sbFormat", "Format Codes.", 48, Command::Format, "Format..."},
    {"sbHeading", "Insert Heading", 72, Command::Heading, "Heading"},
    {"sbImage", "Insert Image", 96, Command::Image, "Image..."},
    {"sbLink", "Links & Anchors", 120, Command::Link, "Links..."},
    {"sbLists", "Insert List", 144, Command::Lists, "Lists..."},
    {"sbOther", "Insert Other Stuff", 168, Command::Other, "Other..."},
    {"sbBar", "Horizontal Bar (Rule)", 192, Command::Rules, "Rules..."},
};

} // namespace CommandTable
