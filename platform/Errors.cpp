/*
 * An exception's message goes through the text overload, which adds a full stop only where none
 * ends it.
 */
#include "Errors.h"

#include "Prompts.h"

namespace Errors {

void showError(const Exception& e) {
    showError(e.message());
}

void showError(const QString& message) {
    QString text = message;
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    Prompts::get().error(text, applicationTitle());
}

} // namespace Errors
