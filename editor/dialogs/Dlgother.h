// TOtherDLG: the other-tags dialog. The user picks one of six single tags, which the launcher
// writes at the caret or at the start of the selection. OK waits for a choice.
#pragma once

#include "TagChoiceDialog.h"

class TOtherDLG : public TagChoiceDialog {
    Q_OBJECT
public:
    explicit TOtherDLG(QWidget* parent = nullptr);
};
