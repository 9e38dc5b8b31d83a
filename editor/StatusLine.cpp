#include "StatusLine.h"

#include "MDIEdit.h"
#include "Memo.h"
#include "SavePlan.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QPainter>
#include <QTimer>

namespace {

// One figure of the line. A QLabel would measure its text and have the status line laid out
// and drawn whole at every change, which costs more than the key that changed it: a figure is
// measured only when its text grows longer (digits are as wide as each other in the fonts of a
// desktop, so the width holds while the length does), and only it is drawn again, at most once
// a frame of the screen: keys that come faster than the screen shows them (a held key, a
// burst of them) do not each pay a drawing nobody could see. A key after a pause is drawn at
// once. Its text is its accessible name, for screen readers, and is always the current one.
class Figure : public QWidget {
public:
    explicit Figure(QWidget* parent) : QWidget(parent) {
        setAutoFillBackground(true); // opaque: the line behind it is not drawn again
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        m_later.setSingleShot(true);
        QObject::connect(&m_later, &QTimer::timeout, this, [this] { update(); });
    }
    void setText(const QString& text) {
        if (text == m_text)
            return;
        m_text = text;
        setAccessibleName(text);
        setVisible(!text.isEmpty());
        if (text.size() > m_measuredLength) {
            const int wanted = fontMetrics().horizontalAdvance(text) + 2 * kMargin;
            m_measuredLength = text.size();
            if (wanted > m_width) {
                m_width = wanted;
                updateGeometry();
            }
        }
        if (m_later.isActive())
            return; // drawn with the rest of its frame
        const qint64 since = m_drawn.isValid() ? m_drawn.elapsed() : kFrameMs;
        if (since >= kFrameMs)
            update();
        else
            m_later.start(int(kFrameMs - since));
    }
    QSize sizeHint() const override { return {m_width, fontMetrics().height()}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override {
        m_drawn.start();
        QPainter p(this);
        p.setPen(palette().color(QPalette::WindowText));
        // At a point, not aligned in a box: the text is laid out once, not measured first.
        const QFontMetrics m = fontMetrics();
        p.drawText(QPointF(kMargin, (height() + m.ascent() - m.descent()) / 2.0), m_text);
    }
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::FontChange) {
            m_measuredLength = -1;
            m_width = 0;
            const QString text = m_text;
            m_text.clear();
            setText(text);
        }
        QWidget::changeEvent(event);
    }

private:
    static constexpr int kMargin = 6;
    static constexpr qint64 kFrameMs = 16;
    QString m_text;
    QElapsedTimer m_drawn;
    QTimer m_later;
    qsizetype m_measuredLength = -1;
    int m_width = 0;
};

Figure* figure(QStatusBar* bar, const char* name) {
    auto* f = new Figure(bar);
    f->setObjectName(QString::fromLatin1(name));
    f->hide();
    // Permanent: the tips of menu items, which the frame shows in its status line, never
    // cover the figures.
    bar->addPermanentWidget(f);
    return f;
}

void showFigure(QWidget* figure, const QString& text) {
    static_cast<Figure*>(figure)->setText(text);
}

} // namespace

StatusLine::StatusLine(QWidget* parent) : QStatusBar(parent) {
    setObjectName(QStringLiteral("StatusLine"));
    lblCaret = figure(this, "lblCaret");
    lblSelection = figure(this, "lblSelection");
    lblEncoding = figure(this, "lblEncoding");
    lblLineBreak = figure(this, "lblLineBreak");
    lblChanged = figure(this, "lblChanged");
}

void StatusLine::setRecoveryProblem(const QString& why) {
    // Made the first time it is needed: most runs never have it.
    if (!lblRecovery) {
        if (why.isEmpty())
            return;
        lblRecovery = figure(this, "lblRecovery");
    }
    showFigure(lblRecovery, why.isEmpty() ? QString() : QStringLiteral("No recovery copies"));
    lblRecovery->setToolTip(why);
    lblRecovery->setAccessibleDescription(why);
}

void StatusLine::forget() {
    for (const QMetaObject::Connection& c : m_followed)
        disconnect(c);
    m_followed.clear();
    m_doc = nullptr;
}

void StatusLine::setDocument(TMDIEdit* doc) {
    // Called as the window is destroyed: m_doc is not read then, since reading it makes a
    // TMDIEdit of what is no longer one.
    if (doc && doc == m_doc)
        return;
    forget();
    m_doc = doc;
    if (!doc) {
        for (QWidget* l : {lblCaret, lblSelection, lblEncoding, lblLineBreak, lblChanged})
            showFigure(l, QString());
        return;
    }
    const Memo& page = doc->page();
    m_followed = {
        connect(&page, &Memo::caretMoved, this, &StatusLine::showCaret),
        // The declaration lies in the page's beginning: an edit further on cannot change it.
        connect(&page, &Memo::changed, this,
                [this](int from) {
                    if (from < PageFile::kEncodingHead)
                        showEncoding();
                }),
        // A save writes in the encoding it settled, and clears the changed flag; Save As also
        // gives the page another caption.
        connect(&page, &Memo::modifiedChanged, this,
                [this] {
                    showChanged();
                    showEncoding();
                }),
        connect(doc, &QWidget::windowTitleChanged, this, &StatusLine::showEncoding),
        connect(doc, &QObject::destroyed, this, [this] { setDocument(nullptr); }),
    };
    showCaret();
    showEncoding();
    showChanged();
}

void StatusLine::showCaret() {
    if (!m_doc)
        return;
    const Memo& page = m_doc->page();
    showFigure(
        lblCaret,
        QStringLiteral("Line %1, Col %2").arg(page.caretLine() + 1).arg(page.caretColumn() + 1));
    const int selected = page.selLength();
    showFigure(lblSelection,
               selected == 0 ? QString() : QStringLiteral("%1 selected").arg(selected));
}

void StatusLine::showEncoding() {
    if (!m_doc)
        return;
    showFigure(lblEncoding, m_doc->encodingShown());
    // Read with the page's file, which also sets its text from the start.
    showFigure(lblLineBreak, m_doc->lineBreakName());
}

void StatusLine::showChanged() {
    if (m_doc)
        showFigure(lblChanged, m_doc->page().modified() ? QStringLiteral("Changed") : QString());
}
