// TFormDlg: the formatting dialog. The user picks one of seventeen paired tags, which the
// launcher then wraps around the page's selection.
#pragma once

#include <QDialog>
#include <QString>

class QFrame;
class QPushButton;
class QRadioButton;

class TFormDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFormDlg(QWidget* parent = nullptr);

    QFrame* Bevel1 = nullptr;
    QRadioButton* rbAddress = nullptr;
    QRadioButton* rbBold = nullptr;
    QRadioButton* rbBlink = nullptr;
    QRadioButton* rbBQ = nullptr;
    QRadioButton* rbCenter = nullptr;
    QRadioButton* rbCite = nullptr;
    QRadioButton* rbCode = nullptr;
    QRadioButton* rbDFN = nullptr;
    QRadioButton* rbEM = nullptr;
    QRadioButton* rbI = nullptr;
    QRadioButton* rbKBD = nullptr;
    QRadioButton* rbP = nullptr;
    QRadioButton* rbPre = nullptr;
    QRadioButton* rbSample = nullptr;
    QRadioButton* rbStrong = nullptr;
    QRadioButton* rbTT = nullptr;
    QRadioButton* RadioButton8 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

    // The chosen tag's name, in the case it is written; empty until a choice is made.
    QString TagName;

public slots:
    void rbAddressClick();
    void rbBoldClick();
    void rbBlinkClick();
    void rbBQClick();
    void rbCenterClick();
    void rbCiteClick();
    void rbCodeClick();
    void rbDFNClick();
    void rbEMClick();
    void rbIClick();
    void rbKBDClick();
    void rbPClick();
    void rbPreClick();
    void rbSampleClick();
    void rbStrongClick();
    void rbTTClick();
    void RadioButton8Click();
};
