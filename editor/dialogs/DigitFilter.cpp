#include "DigitFilter.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>

namespace DigitFilter {

namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Strips rather than refuses: a refusing validator would throw away a whole paste for one
// stray blank, where the user expects the number in it to arrive.
class DigitValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        QString kept;
        kept.reserve(input.size());
        int newPos = 0;
        for (int i = 0; i < input.size(); ++i) {
            if (!isDigit(input.at(i)))
                continue;
            kept += input.at(i);
            if (i < pos)
                ++newPos;
        }
        input = kept;
        pos = newPos;
        return Acceptable;
    }
};

} // namespace

bool discards(const QKeyEvent& key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = key.text();
    for (const QChar c : text)
        if (c.isPrint() && !isDigit(c))
            return true;
    return false;
}

void attach(QLineEdit* field) {
    field->setValidator(new DigitValidator(field));
}

} // namespace DigitFilter
