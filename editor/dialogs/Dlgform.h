// TFormDlg: the formatting dialog. The user picks one of seventeen paired tags, which the
// launcher then wraps around the page's selection.
#pragma once

#include "TagChoiceDialog.h"

class TFormDlg : public TagChoiceDialog {
    Q_OBJECT
public:
    explicit TFormDlg(QWidget* parent = nullptr);
};
