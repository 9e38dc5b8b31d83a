// The 3-D label is checked by its pixels: it is rendered with a palette of known colours and a
// large bold font without antialiasing, and every pixel is compared with the picture the copies
// must make when laid over one another, built from the ink of the plain text.
#include "Label3d.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

const QColor kBack(255, 255, 255);
const QColor kText(0, 0, 0);
const QColor kLight(0, 200, 0);       // clBtnHighlight
const QColor kDark(0, 0, 200);        // clBtnShadow
const QColor kGray(200, 0, 200);      // clGrayText
const QColor kOrange(255, 160, 0);    // an RGB shadow colour
const TColor kOrangeValue = 0x00A0FF; // the same as 0x00BBGGRR

QPalette testPalette() {
    QPalette pal;
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Window, kBack);
        pal.setColor(group, QPalette::WindowText, kText);
        pal.setColor(group, QPalette::Light, kLight);
        pal.setColor(group, QPalette::Dark, kDark);
    }
    pal.setColor(QPalette::Disabled, QPalette::WindowText, kGray);
    // The edges of a disabled label must not change colour: give the disabled group other
    // light and dark colours so that a label reading them shows it.
    pal.setColor(QPalette::Disabled, QPalette::Light, QColor(255, 255, 0));
    pal.setColor(QPalette::Disabled, QPalette::Dark, QColor(0, 255, 255));
    return pal;
}

QFont bigFont() {
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(40);
    f.setBold(true);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

// A label as the tests use it: the caption centred in room enough for every copy.
std::unique_ptr<TLabelD3> makeLabel(const QString& caption = QStringLiteral("Kedo")) {
    auto l = std::make_unique<TLabelD3>(caption);
    l->setPalette(testPalette());
    l->setFont(bigFont());
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    l->resize(220, 60);
    return l;
}

QImage render(QWidget& w) {
    QImage img(w.size(), QImage::Format_RGB32);
    img.fill(QColor(90, 90, 90));
    w.render(&img);
    return img;
}

using Mask = std::vector<std::vector<bool>>;

Mask inkOf(const QImage& img, const QColor& ink) {
    Mask m(img.height(), std::vector<bool>(img.width()));
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            m[y][x] = img.pixelColor(x, y) == ink;
    return m;
}

bool at(const Mask& m, int x, int y) {
    return y >= 0 && y < int(m.size()) && x >= 0 && x < int(m[0].size()) && m[y][x];
}

struct Copy {
    int dx, dy;
    QColor color;
};

// What the label must show: the copies in order, each over the one before, the text on top.
QImage compose(const Mask& text, const std::vector<Copy>& copies, const QColor& textColor) {
    QImage img(int(text[0].size()), int(text.size()), QImage::Format_RGB32);
    img.fill(kBack);
    for (const Copy& c : copies)
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (at(text, x - c.dx, y - c.dy))
                    img.setPixelColor(x, y, c.color);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (text[y][x])
                img.setPixelColor(x, y, textColor);
    return img;
}

// The number of differing pixels, and the first of them for the failure message.
int differences(const QImage& a, const QImage& b, QString* first = nullptr) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixelColor(x, y) != b.pixelColor(x, y)) {
                if (n++ == 0 && first)
                    *first = QStringLiteral("(%1,%2): %3 instead of %4")
                                 .arg(x)
                                 .arg(y)
                                 .arg(a.pixelColor(x, y).name(), b.pixelColor(x, y).name());
            }
    return n;
}

// The ink of the caption drawn as a plain label draws it.
Mask plainInk(const std::function<void(TLabelD3&)>& setup = {}) {
    auto plain = makeLabel();
    if (setup)
        setup(*plain);
    plain->setTextStyle(tsNone);
    plain->setEnabled(true);
    return inkOf(render(*plain), kText);
}

int inkCount(const Mask& m) {
    int n = 0;
    for (const auto& row : m)
        for (bool b : row)
            n += b;
    return n;
}

} // namespace

TEST(Label3d, DefaultsAreARecessedLabelWithoutAutoSize) {
    TLabelD3 l;
    EXPECT_EQ(l.TextStyle(), tsRecessed);
    EXPECT_EQ(l.ShadowColor(), clBtnShadow);
    EXPECT_EQ(l.ShadowColor(), -17);
    EXPECT_EQ(l.ShadowDepth(), 2);
    EXPECT_FALSE(l.AutoSize());
    EXPECT_FALSE(l.Transparent());
    EXPECT_TRUE(l.ShowAccelChar());
    EXPECT_FALSE(l.wordWrap());
    EXPECT_EQ(l.size(), QSize(65, 17));
    EXPECT_EQ(l.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

TEST(Label3d, PlainTextStartsAtTheTopOfTheRectangle) {
    auto l = makeLabel();
    l->setTextStyle(tsNone);
    QImage expected(l->size(), QImage::Format_RGB32);
    expected.fill(kBack);
    {
        QPainter p(&expected);
        p.setFont(bigFont());
        p.setPen(kText);
        p.drawText(QRect(QPoint(0, 0), l->size()), Qt::AlignHCenter | Qt::AlignTop, "Kedo");
    }
    QString first;
    EXPECT_EQ(differences(render(*l), expected, &first), 0) << first.toStdString();
}

TEST(Label3d, CopiesFallAtTheirOffsetsInTheirColoursAndOrder) {
    struct Case {
        const char* name;
        std::function<void(TLabelD3&)> setup;
        std::vector<Copy> copies;
        QColor text;
    };
    const std::vector<Case> cases = {
        {"default (recessed)", {}, {{1, 1, kLight}, {-1, -1, kDark}}, kText},
        {"raised",
         [](TLabelD3& l) { l.setTextStyle(tsRaised); },
         {{1, 1, kDark}, {-1, -1, kLight}},
         kText},
        {"none", [](TLabelD3& l) { l.setTextStyle(tsNone); }, {}, kText},
        {"shadow, default depth and colour",
         [](TLabelD3& l) { l.setTextStyle(tsShadow); },
         {{2, 2, kDark}},
         kText},
        {"shadow, depth 4, RGB colour",
         [](TLabelD3& l) {
             l.setTextStyle(tsShadow);
             l.setShadowDepth(4);
             l.setShadowColor(kOrangeValue);
         },
         {{4, 4, kOrange}},
         kText},
        {"shadow, system colour",
         [](TLabelD3& l) {
             l.setTextStyle(tsShadow);
             l.setShadowColor(clBtnHighlight);
         },
         {{2, 2, kLight}},
         kText},
        {"shadow, depth 0",
         [](TLabelD3& l) {
             l.setTextStyle(tsShadow);
             l.setShadowDepth(0);
             l.setShadowColor(kOrangeValue);
         },
         {{0, 0, kOrange}},
         kText},
        {"shadow, depth -3",
         [](TLabelD3& l) {
             l.setTextStyle(tsShadow);
             l.setShadowDepth(-3);
             l.setShadowColor(kOrangeValue);
         },
         {{-3, -3, kOrange}},
         kText},
        {"disabled recessed",
         [](TLabelD3& l) { l.setEnabled(false); },
         {{1, 1, kLight}, {-1, -1, kDark}},
         kGray},
        {"disabled raised",
         [](TLabelD3& l) {
             l.setTextStyle(tsRaised);
             l.setEnabled(false);
         },
         {{1, 1, kDark}, {-1, -1, kLight}},
         kGray},
        {"disabled after a font colour was set",
         [](TLabelD3& l) {
             l.setFontColor(Qt::red);
             l.setEnabled(false);
         },
         {{1, 1, kLight}, {-1, -1, kDark}},
         kGray},
        {"font colour",
         [](TLabelD3& l) { l.setFontColor(Qt::red); },
         {{1, 1, kLight}, {-1, -1, kDark}},
         QColor(Qt::red)},
    };
    const Mask text = plainInk();
    ASSERT_GT(inkCount(text), 200);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto l = makeLabel();
        if (c.setup)
            c.setup(*l);
        const QImage shown = render(*l);
        QString first;
        EXPECT_EQ(differences(shown, compose(text, c.copies, c.text), &first), 0)
            << first.toStdString();
        if (c.copies.size() == 2) {
            // The fixture tells the order apart: the copies laid the other way round differ.
            EXPECT_GT(differences(shown, compose(text, {c.copies[1], c.copies[0]}, c.text)), 0);
        }
    }
}

TEST(Label3d, ShadowOfDepthZeroIsHiddenUnderTheText) {
    auto l = makeLabel();
    l->setTextStyle(tsShadow);
    l->setShadowDepth(0);
    l->setShadowColor(kOrangeValue);
    EXPECT_EQ(inkCount(inkOf(render(*l), kOrange)), 0);
    EXPECT_GT(inkCount(inkOf(render(*l), kText)), 200);
}

TEST(Label3d, WordWrappedCentredCopiesWrapWhereTheTextWraps) {
    const auto setup = [](TLabelD3& l) {
        l.setText(QStringLiteral("Horizontal Rule"));
        l.setWordWrap(true);
        l.resize(200, 110);
    };
    const Mask text = plainInk(setup);
    // The caption does wrap: two bands of ink with blank rows between them.
    int bands = 0;
    bool inBand = false;
    for (const auto& row : text) {
        const bool ink = std::find(row.begin(), row.end(), true) != row.end();
        if (ink && !inBand)
            ++bands;
        inBand = ink;
    }
    ASSERT_EQ(bands, 2);

    auto l = makeLabel();
    setup(*l);
    QString first;
    EXPECT_EQ(
        differences(render(*l), compose(text, {{1, 1, kLight}, {-1, -1, kDark}}, kText), &first), 0)
        << first.toStdString();
}

TEST(Label3d, TransparentLabelLeavesWhatLiesBeneathVisible) {
    for (bool transparent : {false, true}) {
        SCOPED_TRACE(transparent ? "transparent" : "opaque");
        QWidget parent;
        parent.resize(240, 80);
        QPalette pp;
        pp.setColor(QPalette::Window, QColor(255, 255, 0));
        parent.setPalette(pp);
        parent.setAutoFillBackground(true);
        auto* l = new TLabelD3(QStringLiteral("Kedo"), &parent);
        l->setPalette(testPalette());
        l->setFont(bigFont());
        l->setGeometry(10, 10, 220, 60);
        l->setTransparent(transparent);
        const QImage img = render(parent);
        const QImage inside = img.copy(l->geometry());
        EXPECT_EQ(inside.pixelColor(0, 0), transparent ? QColor(255, 255, 0) : kBack);
        EXPECT_EQ(inside.pixelColor(219, 59), transparent ? QColor(255, 255, 0) : kBack);
        EXPECT_EQ(inkCount(inkOf(inside, kBack)) == 0, transparent);
        EXPECT_GT(inkCount(inkOf(inside, kText)), 200);
        EXPECT_GT(inkCount(inkOf(inside, kDark)), 20);
    }
}

TEST(Label3d, AccelCharUnderlinesTheNextCharacterOrShowsTheAmpersand) {
    auto shown = [](const QString& caption, bool accel) {
        auto l = makeLabel(caption);
        l->setFont([] {
            QFont f = bigFont();
            f.setPixelSize(24);
            return f;
        }());
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->resize(260, 40);
        l->setTextStyle(tsNone);
        l->setShowAccelChar(accel);
        return render(*l);
    };
    const QString links = QStringLiteral("Links & Anchors");
    const QImage withAmp = shown(links, false);
    // Off: the "&" is drawn as it stands, just as "&&" draws one "&" when it is on.
    EXPECT_EQ(differences(withAmp, shown(QStringLiteral("Links && Anchors"), true)), 0);

    // On: no "&", and a thin line under the blank that follows it, below the baseline (the
    // caption has no descenders, so nothing else reaches there).
    const QImage underlined = shown(links, true);
    const QImage blanks = shown(QStringLiteral("Links  Anchors"), false);
    QFont small = bigFont();
    small.setPixelSize(24);
    const QFontMetrics fm(small);
    struct Ink {
        int above = 0, below = 0, top = 1 << 20, bottom = -1, left = 1 << 20, right = -1;
    };
    auto measure = [&](const QImage& img) {
        Ink ink;
        const Mask m = inkOf(img, kText);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                if (!m[y][x])
                    continue;
                if (y <= fm.ascent()) {
                    ++ink.above;
                    continue;
                }
                ++ink.below;
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
            }
        return ink;
    };
    const Ink on = measure(underlined), off = measure(withAmp), plain = measure(blanks);
    EXPECT_EQ(off.below, 0);
    EXPECT_EQ(plain.below, 0);
    ASSERT_GT(on.below, 0) << "the accelerator is underlined";
    EXPECT_LE(on.bottom - on.top, 2) << "a thin line";
    EXPECT_GE(on.left, fm.horizontalAdvance(QStringLiteral("Links")));
    EXPECT_LE(on.right - on.left + 1, fm.horizontalAdvance(QStringLiteral(" ")) + 1)
        << "under one blank";
    // Above the baseline the underlined caption has the ink of the two blanks' caption, not
    // that of the "&".
    EXPECT_LE(std::abs(on.above - plain.above), plain.above / 50);
    EXPECT_GT(off.above - on.above, 40);
}

// Counts the paint events that reach a widget.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget* w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

TEST(Label3d, SettingAnEqualValueDoesNotRepaint) {
    auto l = makeLabel();
    const PaintCounter paints(l.get());
    l->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(l.get()));
    // QtTest's QTRY_ macros report to QtTest, not to this runner: a failed one would pass.
    ASSERT_TRUE(QTest::qWaitFor([&] { return paints.count > 0; }));
    QTest::qWait(20);
    const int before = paints.count;
    l->setTextStyle(tsRecessed);
    l->setShadowDepth(2);
    l->setShadowColor(clBtnShadow);
    QTest::qWait(50);
    EXPECT_EQ(paints.count, before);

    struct Change {
        const char* name;
        std::function<void()> set;
    };
    const Change changes[] = {
        {"style", [&] { l->setTextStyle(tsRaised); }},
        {"depth", [&] { l->setShadowDepth(-1); }},
        {"colour", [&] { l->setShadowColor(kOrangeValue); }},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        const int n = paints.count;
        c.set();
        EXPECT_TRUE(QTest::qWaitFor([&] { return paints.count > n; }));
    }
}

TEST(Label3d, AutoSizeTakesTheSizeOfThePlainCaption) {
    auto l = makeLabel();
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    l->setGeometry(300, 20, 65, 17);
    l->setAutoSize(true);
    // The measure may round a pixel up from the font's advance, never more.
    const QFontMetrics fm(bigFont());
    auto fits = [&](const QString& caption) {
        const int w = fm.horizontalAdvance(caption);
        return l->width() >= w && l->width() <= w + 1 && l->height() >= fm.height() &&
               l->height() <= fm.height() + 1;
    };
    EXPECT_TRUE(fits(QStringLiteral("Kedo"))) << l->width() << "x" << l->height();
    EXPECT_EQ(l->pos(), QPoint(300, 20));

    // A new caption is measured again; a right-aligned label keeps its right edge.
    l->setAlignment(Qt::AlignRight | Qt::AlignTop);
    const int right = l->x() + l->width();
    l->setText(QStringLiteral("Kedo Kedo"));
    EXPECT_TRUE(fits(QStringLiteral("Kedo Kedo"))) << l->width() << "x" << l->height();
    EXPECT_EQ(l->x() + l->width(), right);

    // Switched off, the label keeps whatever size it is given.
    l->setAutoSize(false);
    l->resize(50, 10);
    l->setText(QStringLiteral("Kedo"));
    EXPECT_EQ(l->size(), QSize(50, 10));
}
