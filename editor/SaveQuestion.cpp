/*
 * Builds the question from the save plan, shows it through Prompts and turns the index of the
 * chosen button into an Answer. The button list varies with offersUtf8, so the index is read
 * against the same flag.
 */
#include "SaveQuestion.h"

#include "Prompts.h"
#include "SavePlan.h"

#include <QStringList>

namespace SaveQuestion {

Answer ask(const PageFile::SavePlan& plan, const QString& caption, int line) {
    const PageFile::Unencodable& bad = plan.unencodable;
    QStringList buttons;
    if (plan.offersUtf8)
        buttons << QStringLiteral("Save as &UTF-8");
    buttons << QStringLiteral("Write &references") << QStringLiteral("&Cancel");
    // Cancel is the last button: index 2 when UTF-8 is offered, otherwise 1.
    const int cancel = int(buttons.size()) - 1;
    // A code above U+FFFF becomes a surrogate pair here, which a single QChar could not hold.
    const QString first = QString::fromUcs4(&bad.firstChar, 1);
    QString question =
        QStringLiteral("\"%1\" holds %2 that %3 cannot write; the first is \"%4\" (U+%5) "
                       "in line %6.\n\n")
            .arg(caption,
                 bad.count == 1 ? QStringLiteral("a character")
                                : QStringLiteral("%1 characters").arg(bad.count),
                 PageFile::encodingName(plan.encoding), first,
                 QStringLiteral("%1").arg(uint(bad.firstChar), 4, 16, QLatin1Char('0')).toUpper())
            .arg(line);
    if (plan.offersUtf8)
        question += plan.declares
                        ? QStringLiteral("Save as UTF-8 writes the whole page as UTF-8 and "
                                         "makes its charset declaration utf-8. ")
                        : QStringLiteral("Save as UTF-8 writes the whole page as UTF-8. ");
    // The code is decimal here but hexadecimal in the first sentence: U+20AC gives &#8364;.
    question += QStringLiteral("Write references writes each of them as a numeric character "
                               "reference such as &#%1;.")
                    .arg(uint(bad.firstChar));
    const int choice = Prompts::get().ask(question, buttons, cancel);
    if (choice == cancel || choice < 0 || choice > cancel)
        return Answer::Cancel;
    // Index 0 is UTF-8 only when that button was added; without it 0 means references.
    return plan.offersUtf8 && choice == 0 ? Answer::Utf8 : Answer::References;
}

} // namespace SaveQuestion
