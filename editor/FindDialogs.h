// The find and replace dialogs of a document window: small modeless windows that stay open
// beside the page and report each button press with the find options. Each keeps its texts
// and options while it lives, also when it is closed.
#pragma once

#include "Search.h"

#include <QDialog>

class LineField;
class QCheckBox;
class QRadioButton;

// Find what, Match whole word only, Match case and, in the find dialog, the direction; the
// Find Next and Cancel buttons.
class TFindDialog : public QDialog {
    Q_OBJECT
public:
    explicit TFindDialog(QWidget* parent);

    QString findText() const;
    // The options of the last press: frDown, frMatchCase, frWholeWord, and frReplace or
    // frReplaceAll for the replace dialog's buttons.
    TFindOptions options() const;

    // Shows the dialog, or brings it to the front when it is already open.
    void showAndRaise();

signals:
    void findNext();

protected:
    TFindDialog(QWidget* parent, bool withReplace);
    // Replace or Replace All was pressed; options() tells which.
    virtual void replacePressed() {}
    QString replaceText() const;

private:
    // Records which button was pressed and reports it.
    void press(TFindOptions pressed);

    LineField* txtFind = nullptr;
    LineField* txtReplace = nullptr;
    QCheckBox* cbWholeWord = nullptr;
    QCheckBox* cbMatchCase = nullptr;
    QRadioButton* rbUp = nullptr;
    QRadioButton* rbDown = nullptr;
    TFindOptions m_pressed = 0;
};

// Find what and Replace with, Match whole word only and Match case; no direction, its searches
// always go down. Find Next, Replace, Replace All and Cancel.
class TReplaceDialog : public TFindDialog {
    Q_OBJECT
public:
    explicit TReplaceDialog(QWidget* parent);

    using TFindDialog::replaceText;

signals:
    void replace();

protected:
    void replacePressed() override { emit replace(); }
};
