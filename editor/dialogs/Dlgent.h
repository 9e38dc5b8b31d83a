// TEntDlg: a grid of the Latin-1 characters; each click adds the numeric character reference
// of a character to an edit field, and OK hands the field's text to the launcher, which puts
// it into the page in place of the selection. The grid is reached from the keyboard as well:
// Tab to it, the arrow keys to a character, Space or Enter to add its reference.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class LineField;
class QListWidget;
class QPushButton;

class TEntDlg : public QDialog {
    Q_OBJECT
public:
    explicit TEntDlg(QWidget* owner);

    // The text to insert, written by OK.
    QString tagText() const { return TagText; }

    // The page's selected text, put into the field before the dialog is shown.
    void SetInitialText(const QString& text);

public slots:
    void listEntityClick();
    void ClearBtnClick();
    void OKBtnClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();

    // Item i is the reference ("&#169;") of the character shown as item i of listEntity.
    QStringList Entities;
    QString TagText;

    QListWidget* listEntity = nullptr;
    LineField* txtPicked = nullptr;
    QPushButton* ClearBtn = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
};
