// TNewDlg: the new page dialog. The user gives the page title, a background colour or picture
// and the colours of text and links; OK leaves the nine lines of the page skeleton and the
// caret offset inside it for File > New to put into a new document window.
#pragma once

#include "Color.h"
#include "Label3d.h"

#include <QDialog>
#include <QLabel>
#include <QStringList>

class LineField;
class QCheckBox;
class QPushButton;

// What the skeleton is built from: the dialog's fields as plain values.
struct NewPageFields {
    QString title;
    QString backgroundGraphic;
    bool background = false;
    bool text = false;
    bool link = false;
    bool aLink = false;
    bool vLink = false;
    // RGB as 0x00BBGGRR, the colours the panels start with.
    TColor backgroundColor = 0x00C0C0C0; // silver
    TColor textColor = 0x00000000;       // black
    TColor linkColor = 0x00FF0000;       // blue
    TColor aLinkColor = 0x00FF0000;      // blue
    TColor vLinkColor = 0x00800080;      // purple
};

struct PageSkeleton {
    QStringList lines;
    // Page offset of the start of the sixth line, counting CR LF after every line before it.
    int caretPos = 0;
};

// Six upper-case hexadecimal digits, red, green, blue; the top byte is not part of a colour.
QString ColorToHex(TColor color);
// The BODY tag's attributes, each preceded by one space; empty when none applies.
QString BodyAttributes(const NewPageFields& fields);
PageSkeleton BuildPageSkeleton(const NewPageFields& fields);

// A panel that shows a colour preview and reports a click on it.
class TColorPanel : public QLabel {
    Q_OBJECT
public:
    explicit TColorPanel(QWidget* parent = nullptr);
    QColor color() const;
    void setColor(const QColor& color);
    QColor fontColor() const;
    void setFontColor(const QColor& color);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TNewDlg : public QDialog {
    Q_OBJECT
public:
    explicit TNewDlg(QWidget* owner = nullptr);

    // The skeleton's lines and the caret offset inside it, set by OK.
    QStringList pageLines() const { return PageLines; }
    int caretPos() const { return CaretPos; }

    // The fields as they stand now.
    NewPageFields fields() const;
    QString BodyAttributes() const { return ::BodyAttributes(fields()); }

public slots:
    void pBackgroundClick();
    void pTextClick(TColorPanel* panel);
    void cbBackgroundClick();
    void bBrowseClick();
    void OKBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QStringList PageLines;
    int CaretPos = 0;

    LineField* txtTitle = nullptr;
    LineField* txtBackground = nullptr;
    QPushButton* bBrowse = nullptr;
    QCheckBox* cbBackground = nullptr;
    QCheckBox* cbText = nullptr;
    QCheckBox* cbLink = nullptr;
    QCheckBox* cbALink = nullptr;
    QCheckBox* cbVLink = nullptr;
    TColorPanel* pBackground = nullptr;
    TColorPanel* pText = nullptr;
    TColorPanel* pLink = nullptr;
    TColorPanel* pALink = nullptr;
    TColorPanel* pVLink = nullptr;
};
