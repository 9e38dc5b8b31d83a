// The number fields of the dialogs take digits only. A typed character that is no digit is
// discarded before it reaches the field, so the field (and any selection in it) stays as it
// was; text that arrives by pasting or dropping keeps only its digits.
#pragma once

class QKeyEvent;
class QLineEdit;

namespace DigitFilter {

// True when the key would type a character other than a digit. Backspace, Delete, the cursor
// keys and shortcuts such as Ctrl+V type nothing and pass.
bool discards(const QKeyEvent& key);

// Gives field a validator that strips every character but the digits from its new text.
void attach(QLineEdit* field);

} // namespace DigitFilter
