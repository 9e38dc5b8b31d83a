// THRDlg: builds an HR tag from a rule height, a width in pixels or per cent, a placement and
// the no-shade flag. The launcher puts the tag into the page; the dialog never touches it.
#pragma once

#include <QDialog>
#include <QString>
#include <QWidget>

class LineField;
class QCheckBox;
class QKeyEvent;
class QListWidget;
class QToolButton;

// The values the tag is built from, as the fields hold them.
struct RuleFields {
    QString size = QStringLiteral("0");
    QString width = QStringLiteral("0");
    bool percent = true;
    QString align; // the chosen placement, empty for none
    bool noShade = false;
};

// The complete tag, brackets included: "<HR SIZE=2 WIDTH=50% ALIGN=Center NOSHADE>". A field
// holding "0" or nothing adds no attribute.
QString BuildRule(const RuleFields& f);

// A spin button: a pair of arrows (UpButton, DownButton) that report up and down clicks and
// hold no value of their own. It takes the focus like any control; the Up and Down keys click
// its arrows.
class TSpinButton : public QWidget {
    Q_OBJECT
public:
    explicit TSpinButton(QWidget* parent);

signals:
    void UpClick();
    void DownClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
};

class THRDlg : public QDialog {
    Q_OBJECT
public:
    explicit THRDlg(QWidget* owner);

    // The complete tag, written by OK.
    QString tagText() const { return TagText; }

    // The fields as they stand now.
    RuleFields fields() const;

    // The spin handlers and the width check raise EConvertError for a field that holds no
    // number; the dialog's connections show it in the error box and leave the field as it is.
    void sbSizeUpClick();
    void sbSizeDownClick();
    void sbWidthUpClick();
    void sbWidthDownClick();
    void txtWidthExit();
    void txtWidthChange();
    void OKBtnClick();
    void CancelBtnClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // True when the key must not reach the number field.
    bool txtSizeKeyPress(const QKeyEvent& key) const;
    // The largest width: per cent or pixels.
    int widthBound() const;

    QString TagText;

    LineField* txtSize = nullptr;
    LineField* txtWidth = nullptr;
    QCheckBox* cbPercent = nullptr;
    QListWidget* lbAlign = nullptr;
    QCheckBox* cbShade = nullptr;
};
