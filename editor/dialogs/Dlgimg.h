// TImgDlg: collects the attributes of an inline image (source, low-resolution source,
// alternate text, both alignments, size, border, spacing, image map) and builds the text of
// its IMG tag. The launcher writes that text into the page; the dialog never touches it.
#pragma once

#include <QDialog>
#include <QString>
#include <optional>

class LineField;
class QCheckBox;
class QKeyEvent;
class QPushButton;
class QRadioButton;

// The values the tag is built from, as the fields hold them.
struct ImageFields {
    QString image;     // Image Path
    QString horzAlign; // "ALIGN=LEFT", "ALIGN=RIGHT" or empty
    QString vertAlign; // "ALIGN=TOP" ... "ALIGN=ABSBOTTOM" or empty
    bool border = false;
    QString thickness;
    bool size = false;
    QString width;
    QString height;
    bool space = false;
    QString vertical;
    QString horizontal;
    bool isMap = false;
    QString lowRes;
    QString alt;
};

// The tag text without its angle brackets: "IMG SRC=\"logo.gif\" ...". Nothing is cut.
QString BuildImageTag(const ImageFields& f);

// How the page whose file is pageFile refers to the picture at picture (a full path): relative
// to the page's folder ("img/garden.png", "../logo.gif"), its file name alone when it lies in
// that folder, and also when the page was never saved (pageFile empty) or no relative path
// leads there.
QString PicturePath(const QString& pageFile, const QString& picture);

class TImgDlg : public QDialog {
    Q_OBJECT
public:
    explicit TImgDlg(QWidget* owner);

    // The output, written by OK, emptied by Cancel.
    QString tagText() const { return TagText; }

    // The fields as they stand now.
    ImageFields fields() const;

    // The file of the page the tag is for (empty for a page never saved): Browse starts in its
    // folder and writes the picture's path relative to it.
    void setPageFile(const QString& path) { m_pageFile = path; }

public slots:
    void txtImageChange();
    void bBrowseClick();
    void Button1Click();
    void OKBtnClick();
    void CancelBtnClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void HorizontalAlign(QRadioButton* sender);
    void VerticalAlign(QRadioButton* sender);
    // True when the key must not reach the number field.
    bool txtWidthKeyPress(const QKeyEvent& key) const;
    // The file the user chose, as the page refers to it; nothing when the choice was cancelled.
    std::optional<QString> chooseGraphicFile() const;

    QString TagText;
    QString m_pageFile;
    QString HorzAlign; // the chosen horizontal alignment's caption, empty for none
    QString VertAlign;

    LineField* txtImage = nullptr;
    LineField* txtLowRes = nullptr;
    QCheckBox* cbIsMap = nullptr;
    QCheckBox* cbSize = nullptr;
    LineField* txtWidth = nullptr;
    LineField* txtHeight = nullptr;
    QCheckBox* cbBorder = nullptr;
    LineField* txtBorder = nullptr;
    QCheckBox* cbSpace = nullptr;
    LineField* txtVertical = nullptr;
    LineField* txtHorizontal = nullptr;
    LineField* txtALT = nullptr;
    QPushButton* OKBtn = nullptr;
};
