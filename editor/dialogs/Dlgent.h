// TEntDlg: a grid of the Latin-1 characters; each click adds the numeric character reference
// of a character to an edit field, and OK hands the field's text to the launcher, which puts
// it into the page in place of the selection.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QLineEdit;
class QListWidget;
class QPushButton;
class TLabelD3;

class TEntDlg : public QDialog {
    Q_OBJECT
public:
    explicit TEntDlg(QWidget* owner);

    // Item i is the reference ("&#169;") of the character shown as item i of listEntity.
    QStringList Entities;
    QString TagText; // the text to insert, written by OK

    TLabelD3* LabelD31 = nullptr;
    QListWidget* listEntity = nullptr;
    QLineEdit* txtPicked = nullptr;
    QPushButton* ClearBtn = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

    // The page's selected text, put into the field before the dialog is shown.
    void SetInitialText(const QString& text);

public slots:
    void listEntityClick();
    void ClearBtnClick();
    void OKBtnClick();

private:
    void FormCreate();
};
