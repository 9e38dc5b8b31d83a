// The 16 x 16 pictures of the frame's tool bar, drawn rather than shipped as files.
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

QIcon toolIcon(ToolIcon which);

// The program's own icon: a page with a pair of angle brackets.
QIcon appIcon();
