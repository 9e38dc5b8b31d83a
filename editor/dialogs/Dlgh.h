// THDlg: the headings dialog. The user picks a level, H1 to H6, and whether the heading is
// centred, for a text typed here or taken from the page's selection; OK builds the element.
#pragma once

#include <QDialog>
#include <QString>

class QAbstractButton;
class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

struct HeadingFields {
    QString tagName; // "H1" … "H6"
    bool centred = false;
    QString text;
};

// "<H2 ALIGN=CENTER>text</H2>": the text exactly as typed, the attribute on the opening tag only.
QString BuildHeading(const HeadingFields& fields);

class THDlg : public QDialog {
    Q_OBJECT
public:
    explicit THDlg(QWidget* parent = nullptr);

    QFrame* Bevel1 = nullptr;
    QLineEdit* txtHead = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* cbAlign = nullptr;
    QRadioButton* rbH1 = nullptr;
    QRadioButton* rbH2 = nullptr;
    QRadioButton* rbH3 = nullptr;
    QRadioButton* rgH4 = nullptr;
    QRadioButton* rbH5 = nullptr;
    QRadioButton* rbH6 = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

    QString TagName;
    QString TagText;

    void SetInitialText(const QString& text);

public slots:
    void rbH1Click(QAbstractButton* sender);
    void OKBtnClick();

private:
    void FormCreate();
};
