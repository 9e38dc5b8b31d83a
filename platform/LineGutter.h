// The line numbers beside a page: a strip of its own at the page's left, outside the viewport
// (the page gives it room through its viewport margin), so that the page's text, its caret and
// its scrolling stay Qt's own. Only the lines in view are drawn, whatever the page's length, and
// the strip is as wide as the highest line number needs. It never takes the keyboard: a click on
// a number puts the page's caret at the start of that line and leaves the keys with the page.
#pragma once

#include <QWidget>
#include <vector>

class PageEdit;
class QTextBlock;

class LineGutter : public QWidget {
    Q_OBJECT
public:
    explicit LineGutter(PageEdit* page);

    // The width the numbers of a page of `lines` lines need in the gutter's font.
    int widthFor(int lines) const;

    // What the last drawing showed: each number (from 1) and the top of its row, in the
    // gutter's coordinates, from the top down.
    struct Drawn {
        int number;
        int top;
    };
    const std::vector<Drawn>& lastDrawn() const { return m_drawn; }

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

    PageEdit* m_page;
    QWidget* m_viewport; // the page's, whose place the gutter keeps beside
    int m_digits = 0;
    int m_caretLine = -1;
    std::vector<Drawn> m_drawn;
};
