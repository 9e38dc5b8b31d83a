// The line numbers beside a page: a strip of its own at the page's left, outside the viewport
// (the page gives it room through its viewport margin), so that the page's text, its caret and
// its scrolling stay Qt's own. Only the lines in view are drawn, whatever the page's length, and
// the strip is as wide as the highest line number needs. It never takes the keyboard: a click on
// a number puts the page's caret at the start of that line and leaves the keys with the page.
#pragma once

#include <QRawFont>
#include <QTextBlock>
#include <QWidget>
#include <vector>

class PageEdit;
class QPainter;

class LineGutter : public QWidget {
    Q_OBJECT
public:
    explicit LineGutter(PageEdit* page);

    // The width the numbers of a page of `lines` lines need in the gutter's font.
    int widthFor(int lines) const;

    // A test seam into the drawing: while record is set, every drawing appends to it each
    // number it draws (from 1) and the top of its row, in the gutter's coordinates, from the
    // top down.
    struct Drawn {
        int number;
        int top;
    };
    void recordDrawingForTesting(std::vector<Drawn>* record) { m_record = record; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitWidth();
    void place();
    void followScroll(const QRect& rect, int dy);
    void followCaret();
    // The block whose rows take in y (the viewport's coordinates, the gutter's too); none below
    // the last one.
    QTextBlock blockAt(int y) const;

    // Where the lines in view stood at the last drawing: a request to draw again where they
    // all still stand changes no number (a key typed, the caret's blink) and costs nothing.
    // Lines are kept by number, never as QTextBlock: an edit between two drawings may remove
    // the block, and a handle to it would then name freed memory.
    struct Row {
        int number; // from 0
        qreal top, height;
    };
    bool unchanged(const QRect& rect) const;
    bool standsAsDrawn(const Row& row) const;
    // Draws line's number again, where it stands; all of them when that is not known.
    void redrawLine(int line);

    PageEdit* m_page;
    QWidget* m_viewport; // the page's, whose place the gutter keeps beside
    int m_digits = 0;
    int m_caretLine = -1;
    std::vector<Drawn>* m_record = nullptr;
    std::vector<Row> m_rows;
    int m_rowsOf = -1; // the page's block count when m_rows was taken
    // The digits' glyphs in the gutter's font: a number is drawn from them without shaping
    // its text each time, which would cost more than the rest of a drawing together.
    void takeDigits();
    void drawNumber(QPainter& p, int number, QPointF rightBaseline);
    QRawFont m_raw;
    quint32 m_glyph[10] = {};
    qreal m_advance[10] = {};
    bool m_haveDigits = false; // the font has glyphs of its own for them
};
