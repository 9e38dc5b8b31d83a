#include "LineField.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QRect>
#include <QValidator>
#include <limits>

namespace {

bool isLineBreak(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// What was put in ends at the caret (Qt leaves it after the insertion) and begins where the
// text stops being the same as before; only its line breaks go, those the field held before
// stay, also where they are the same character as one put in beside them.
void dropInsertedLineBreaks(const QString& before, QString& input, int& pos) {
    const qsizetype end = qBound(qsizetype(0), qsizetype(pos), input.size());
    const qsizetype tail = input.size() - end;
    if (tail > before.size() || QStringView(input).right(tail) != QStringView(before).right(tail))
        return; // no insertion before the caret: nothing came in
    const qsizetype limit = qMin(end, before.size() - tail);
    qsizetype head = 0;
    while (head < limit && before.at(head) == input.at(head))
        ++head;
    QString kept = input.left(head);
    kept.reserve(input.size());
    for (qsizetype i = head; i < end; ++i)
        if (!isLineBreak(input.at(i)))
            kept += input.at(i);
    pos = int(kept.size());
    kept += QStringView(input).right(tail);
    input = kept;
}

} // namespace

// Qt hands every change of the text to the validator before it shows it or reports it, so a
// pasted line break never reaches the field's text or its listeners.
class LineField::OneLineValidator : public QValidator {
public:
    explicit OneLineValidator(LineField* field) : QValidator(field), m_field(field) {}
    State validate(QString& input, int& pos) const override {
        if (m_field->m_inserting) {
            dropInsertedLineBreaks(m_field->m_beforeInsert, input, pos);
            m_field->m_beforeInsert = input; // a drop may change the text twice
        }
        return Acceptable;
    }

private:
    LineField* m_field;
};

// Marks a paste or a drop while Qt's field carries it out.
class LineField::Pasting {
public:
    explicit Pasting(LineField* field) : m_field(field), m_was(field->m_inserting) {
        if (!m_was)
            m_field->m_beforeInsert = m_field->text();
        m_field->m_inserting = true;
    }
    ~Pasting() { m_field->m_inserting = m_was; }
    Pasting(const Pasting&) = delete;
    Pasting& operator=(const Pasting&) = delete;

private:
    LineField* m_field;
    bool m_was;
};

LineField::LineField(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(std::numeric_limits<int>::max());
    setValidator(new OneLineValidator(this));
}

LineField* LineField::create(QWidget* parent, const char* name, const QRect& geometry) {
    auto* field = new LineField(parent);
    field->setObjectName(QString::fromLatin1(name));
    if (!geometry.isNull())
        field->setGeometry(geometry);
    return field;
}

void LineField::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Paste)) {
        Pasting pasting(this);
        QLineEdit::keyPressEvent(event);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LineField::mouseReleaseEvent(QMouseEvent* event) {
    // The middle button pastes the primary selection.
    if (event->button() == Qt::MiddleButton) {
        Pasting pasting(this);
        QLineEdit::mouseReleaseEvent(event);
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void LineField::dropEvent(QDropEvent* event) {
    Pasting pasting(this);
    QLineEdit::dropEvent(event);
}

void LineField::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = createStandardContextMenu();
    if (!menu)
        return;
    // Qt's menu names its items only by their captions.
    const QString paste = QLineEdit::tr("&Paste");
    for (QAction* a : menu->actions()) {
        if (a->text().section(QLatin1Char('\t'), 0, 0) != paste)
            continue;
        QObject::disconnect(a, nullptr, this, nullptr);
        connect(a, &QAction::triggered, this, [this] {
            Pasting pasting(this);
            QLineEdit::paste();
        });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void LineField::focusOutEvent(QFocusEvent* event) {
    if (!m_keepsSelection || !hasSelectedText()) {
        QLineEdit::focusOutEvent(event);
        return;
    }
    const int start = selectionStart();
    const int length = selectionLength();
    const bool leftwards = cursorPosition() == start;
    QLineEdit::focusOutEvent(event);
    if (leftwards)
        setSelection(start + length, -length);
    else
        setSelection(start, length);
}
