// TagChoiceDialog: a dialog in which the user picks one tag by its radio button, in one column
// or two; OK hands the chosen tag's name to the launcher. The formatting and the other-tags
// dialogs are this dialog, each with a table of its own.
#pragma once

#include <QDialog>
#include <QRect>
#include <QSize>
#include <QString>
#include <vector>

class QPushButton;

// One radio button of a tag-choice dialog. Its click handler is named after it (rbBoldClick,
// RadioButton8Click) and sets the dialog's TagName to tagName.
struct TagChoice {
    const char* control; // the button's object name
    const char* caption;
    const char* tagName; // in the case it is written
};

// What a tag-choice dialog shows: its window, its title, its choices from the top down, column
// by column, and the row of OK, Cancel and Help under them.
struct TagChoiceForm {
    const char* name;
    const char* caption;
    QSize client;
    QRect bevel;
    const char* title;
    QRect titleArea;
    struct Column {
        int left, width, rows;
    };
    std::vector<Column> columns;
    std::vector<TagChoice> choices;
    int buttonsLeft, buttonsTop, buttonsStep; // the three 89 x 27 buttons, OK first
    // OK is disabled until a choice is made, and stays enabled from then on; otherwise it is
    // enabled and has the focus from the start.
    bool okWaitsForChoice;
};

class TagChoiceDialog : public QDialog {
    Q_OBJECT
public:
    // The chosen tag's name, in the case it is written; empty until a choice is made.
    QString tagName() const { return TagName; }

protected:
    TagChoiceDialog(const TagChoiceForm& form, QWidget* parent);

private:
    void choiceClick(const QString& tagName);

    QString TagName;
    QPushButton* OKBtn = nullptr;
};
