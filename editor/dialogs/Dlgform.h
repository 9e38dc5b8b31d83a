// TFormDlg: the formatting dialog. The user picks one of seventeen paired tags, which the
// launcher then wraps around the page's selection.
#pragma once

#include <QDialog>
#include <QString>

class TFormDlg : public QDialog {
    Q_OBJECT
public:
    explicit TFormDlg(QWidget* parent = nullptr);

    // The chosen tag's name, in the case it is written; empty until a choice is made.
    QString tagName() const { return TagName; }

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

private:
    QString TagName;
};
