// THDlg: the headings dialog. The user picks a level, H1 to H6, and whether the heading is
// centred, for a text typed here or taken from the page's selection; OK builds the element.
#pragma once

#include <QDialog>
#include <QString>

class LineField;
class QAbstractButton;
class QCheckBox;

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

    // The chosen level ("H1" … "H6") and the element OK built.
    QString tagName() const { return TagName; }
    QString tagText() const { return TagText; }

    void SetInitialText(const QString& text);

public slots:
    void rbH1Click(QAbstractButton* sender);
    void OKBtnClick();

private:
    void FormCreate();

    QString TagName;
    QString TagText;

    LineField* txtHead = nullptr;
    QCheckBox* cbAlign = nullptr;
};
