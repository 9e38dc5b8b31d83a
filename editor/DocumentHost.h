// What a document window needs of the frame that shows it: the display choice every page
// shares, the Recent Pages submenu of its File menu, the three programs it starts, the opening
// of files dropped on its page, and the frame's commands among its menu items. The frame
// implements it; a window shown by none (only tests make one) routes nothing there.
#pragma once

#include "CommandTable.h"

#include <QStringList>

struct PageDisplay;
class QMenu;

class DocumentHost {
public:
    // How every page is shown, and a change of it for every page.
    virtual const PageDisplay& display() const = 0;
    virtual void changeDisplay(const PageDisplay& display) = 0;

    virtual QMenu* recentPagesMenu() const = 0;

    // Start the browser, the graphics editor or the viewer with parameter as its one argument.
    virtual void RunTestEngine(const QString& parameter) = 0;
    virtual void RunGraphicEngine(const QString& parameter) = 0;
    virtual void RunViewerEngine(const QString& parameter) = 0;

    // Opens each of paths as File > Open would, reporting each one that fails.
    virtual void openFiles(const QStringList& paths) = 0;

    // Runs one of the frame's commands, as its own menu item or button would.
    virtual void runCommand(CommandTable::Command command) = 0;

protected:
    ~DocumentHost() = default;
};
