// TOtherDLG: the other-tags dialog. The user picks one of six single tags, which the launcher
// writes at the caret or at the start of the selection. OK waits for a choice.
#pragma once

#include <QDialog>
#include <QString>

class QFrame;
class QPushButton;
class QRadioButton;

class TOtherDLG : public QDialog {
    Q_OBJECT
public:
    explicit TOtherDLG(QWidget* parent = nullptr);

    QFrame* Bevel1 = nullptr;
    QRadioButton* rbBR = nullptr;
    QRadioButton* rbDT = nullptr;
    QRadioButton* rbDD = nullptr;
    QRadioButton* rbIsIndex = nullptr;
    QRadioButton* rbLI = nullptr;
    QRadioButton* rbP = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

    QString TagName; // empty until a choice is made

public slots:
    void rbBRClick();
    void rbDTClick();
    void rbDDClick();
    void rbIsIndexClick();
    void rbLIClick();
    void rbPClick();

private:
    void choose(const QString& tagName);
};
