// The 16 x 16 pictures of the frame's tool bar, drawn rather than shipped as files, in the
// colours of the palette in force.
#pragma once

#include <QIcon>

enum class ToolIcon {
    New,
    Open,
    Save,
    Close,
    Test,
    Paint,
    Viewer,
    Undo,
    Cut,
    Copy,
    Paste,
    Find,
    Replace,
    Bold,
    Italic,
    Time,
    Exit
};

// Drawn from the application's palette each time it is shown, so it follows a palette change.
QIcon toolIcon(ToolIcon which);

// The program's own icon: a page with a pair of angle brackets.
QIcon appIcon();
