// TLinkDLG: the links and anchors dialog. Builds either a hyperlink from a protocol, a path,
// an optional place name and a text, or a named anchor from a name and a text.
#pragma once

#include <QDialog>
#include <QString>

class LineField;
class QComboBox;
class QFrame;
class QRadioButton;

struct LinkFields {
    bool named = false; // a named anchor (NAME) rather than a hyperlink (HREF)
    // Hyperlink
    QString protocol; // the chosen item, "" or "HTTP:" …
    QString path;
    QString placeName;
    QString hrefText;
    // Named anchor
    QString name;
    QString nameText;
};

// The element, every field exactly as typed: "<A HREF=\"HTTP:path#place\">text</A>" or
// "<A Name=\"name\">text</A>".
QString BuildLink(const LinkFields& fields);

class TLinkDLG : public QDialog {
    Q_OBJECT
public:
    explicit TLinkDLG(QWidget* parent = nullptr);

    // The element, written by OK.
    QString tagText() const { return TagText; }

    // The page's selection, offered as the text of either kind of element.
    void SetInitialText(const QString& text);
    LinkFields fields() const;

public slots:
    void rbHrefClick();
    void rbNameClick();
    void OKBtnClick();

private:
    void FormCreate();

    QString TagText;

    QRadioButton* rbName = nullptr;
    QFrame* pHREF = nullptr;
    QComboBox* cbHREF = nullptr;
    LineField* txtPath = nullptr;
    LineField* txtHREFName = nullptr;
    LineField* txtHRefText = nullptr;
    QFrame* pName = nullptr;
    LineField* txtName = nullptr;
    LineField* txtNameText = nullptr;
};
