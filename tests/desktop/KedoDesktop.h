// The editor on the real desktop: a fixture that starts `kedo` in a Session of its own and
// knows where a user finds things in its frame.
//
// Positions come from the screen, never from the program's insides: the frame's X window gives
// its place and size, and the drop-down menus (X windows of their own) give the height of the
// menu bar and where each menu's title stands; the tool bar and the tool column then follow
// from the frame's fixed layout (the buttons' offsets in pixels). So nothing depends on the
// fonts of the machine. The menus are measured by opening them with the keyboard (Alt+F, then
// Right through the bar, then Escape), which leaves the focus where it was: once for the tool
// bar's place, and again for each menu item clicked, as the bar changes with the pages open.
//
//   startKedo()            the frame is shown maximised and has the keyboard focus; the editor
//                          runs from ~/.local/bin of the test's home (a link to or a copy of
//                          the build's, installedKedo()), so its kedo.INI (iniFile()) is the
//                          test's own
//   startKedoWithDialog(t) the frame is shown maximised and a dialog titled t has the focus
//   newPage()              File > New, OK: an "Untitled" page, caret on its empty line
//   openPage(path)         File > Open through the real file dialog, path typed
//   chooseToOpen(path)     the same, without waiting for the frame: for a file that is refused
//   saveAs(path)           File > Save As through the real save dialog, path typed
//   save()                 File > Save from the keyboard
//   menuCommand("alt+h", "e")  HTML > Entities from the keyboard, as the others above
//   clickToolButton("sbSave"), clickToolButton("sbHeading")   a real click on the button
//   clickMenuItem("HTML", 0)  the title clicked, then the item, both with the mouse
//   waitForDialog("Dialog")   a window of that exact title, other than the frame, has the focus
//   pageOpen()             the menu bar shows the menus of a page
//   backToFrame()          the frame has the focus again (after a dialog or a menu)
//   quit()                 Ctrl+Q; the exit status
#pragma once

#include "Desktop.h"

// The page File > New makes with the dialog's fields untouched, around what the user typed on
// its empty line.
QByteArray newPageBytes(const QByteArray& typed);

// How startKedo() runs the editor.
struct KedoStart {
    QProcessEnvironment extra;
    // When given, written to the test's own kedo.INI (iniFile()) before the start.
    std::optional<QByteArray> ini;
    // Under Desktop::Session::asOrdinaryUser().
    bool asOrdinaryUser = false;
    // The command line after the program's name.
    QStringList args;
};

class KedoTest : public Desktop::DesktopTest {
protected:
    void startKedo(const QProcessEnvironment& extra = QProcessEnvironment());
    void startKedo(const KedoStart& how);
    // For a start that opens a dialog over the frame at once (the recovery offer).
    Desktop::Window startKedoWithDialog(const QString& title,
                                        const QProcessEnvironment& extra = QProcessEnvironment());
    Desktop::Window startKedoWithDialog(const QString& title, const KedoStart& how);
    Desktop::Program& kedo() { return *m_kedo; }
    // The kedo.INI beside the editor the test runs.
    QString iniFile();
    // The editor in the test's home, put there on first use.
    QString installedKedo();
    Desktop::Window frame() const { return m_frame; }
    // The frame's client area on the screen.
    QRect frameRect();

    // Opens a menu from the keyboard (menuKey: "alt+h"), and once its drop-down shows, presses
    // itemKeys in it ("e", "s Return").
    void menuCommand(const QString& menuKey, const QString& itemKeys);
    void newPage();
    void openPage(const QString& path);
    void chooseToOpen(const QString& path);
    void saveAs(const QString& path);
    void save();
    // Ctrl+Q, then the editor's exit status (nothing when it did not end).
    std::optional<int> quit();

    // Where the tool bar starts on the screen (its top left corner).
    QPoint toolBarOrigin();
    // The centre of a tool bar button (sbNew … sbExit) or of a tool column button (sbComment …
    // sbBar), by object name.
    QPoint toolButton(const std::string& name);
    void clickToolButton(const std::string& name);
    // Inside the page of the first document window, away from its edges.
    QPoint pagePoint();

    // The drop-down of a menu title as it stands in the menu bar now ("File", "HTML", …).
    QRect menuPopup(const QString& title);
    // Clicks the title, waits for its drop-down, and clicks its row'th item (from 0). The rows
    // are measured on a menu whose items are all alike (HTML with a page open, Windows
    // without), so rows below a separator must be counted as that many items. A row below 0
    // counts from the menu's end (-1 is its last item), for items below separators.
    void clickMenuItem(const QString& title, int row);

    Desktop::Window waitForDialog(const QString& title);
    void backToFrame();
    // Whether the menu bar holds the menus of a page (Edit, Search, HTML), that is, whether a
    // document window is open.
    bool pageOpen();

    // Drop-downs of the editor that are open now.
    std::vector<Desktop::Window> popups();

private:
    // Starts the editor and waits for its frame, shown maximised; false after a failure.
    bool showFrame(const KedoStart& how);
    // The first drop-down of the editor that is open and not at notAt.
    QRect waitForPopup(const QRect& notAt = QRect());
    bool waitForNoPopup();
    // The drop-downs of the menu bar's menus, in order, opened one after the other from the
    // keyboard; and the titles they belong to.
    std::vector<QRect> measureMenus(QStringList* titles);

    Desktop::Program* m_kedo = nullptr;
    Desktop::Window m_frame;
    QPoint m_toolBarOrigin;
};
