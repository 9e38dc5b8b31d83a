// The editor's find routine: looks for a string in the page downward or upward from the
// selection, with or without regard to letter case and word boundaries, works out the whole of
// a Replace All in one pass over the page, and carries out Replace and Replace All.
#pragma once

#include <QString>
#include <QStringView>
#include <array>

class Memo;

// The options the find and replace dialogs report with each button press.
enum TFindOption : unsigned {
    frDown = 1,       // search downward; upward when absent
    frMatchCase = 2,  // letter case counts
    frWholeWord = 4,  // whole words only
    frReplace = 8,    // the Replace button was pressed
    frReplaceAll = 16 // the Replace All button was pressed
};
using TFindOptions = unsigned;

// The character codes 0-255 that separate words: all but the ASCII digits and letters. Every
// character above 255 separates words as well, so words are runs of ASCII letters and digits.
extern const std::array<bool, 256> WordBreakChars;

inline bool IsWordBreak(QChar c) {
    return c.unicode() > 255 || WordBreakChars[c.unicode()];
}

// Letter case as the search ignores it: each character upper-cased on its own.
char16_t FoldCase(char16_t c);

// Equal but for letter case, character by character.
bool SameTextIgnoringCase(QStringView a, QStringView b);

// One step of a whole-word scan: moves P to the start of a word, changing Count (the
// candidate positions left after P) with it. Step is +1 (downward) or -1 (upward).
void MoveToWordStart(QStringView Buf, qsizetype& P, qsizetype& Count, int Step);

// The position in Buf of the first match of Text from the selection in the direction of the
// options, or -1. Downward a match starts after the selection, upward it ends at or before the
// selection's start; there is no wrap-around. Downward the word under the starting position is
// not considered in a whole-word search.
qsizetype ScanForText(QStringView Buf, qsizetype SelStart, qsizetype SelLength, const QString& Text,
                      TFindOptions Options);

// Searches the memo's page from its selection and selects the match, scrolling it into view.
// False (the selection untouched) when findText is empty, the page is empty or nothing
// matches.
bool LocateText(Memo& memo, const QString& findText, TFindOptions options);

// What Replace All does to a page: replace the selection when it is the find text (letter
// case aside), then every later match, each search starting just after the text put in before
// it, so that whole-word tests see the replaced text. The changes are given as one span of
// the page and its new text.
struct ReplaceAllPlan {
    int count = 0;           // replacements made, the selection's included
    qsizetype editStart = 0; // the span [editStart, editEnd) of the old page ...
    qsizetype editEnd = 0;
    QString newText;     // ... becomes this
    qsizetype caret = 0; // afterwards: caret in the new page, nothing selected
};
ReplaceAllPlan PlanReplaceAll(QStringView page, qsizetype selStart, qsizetype selLength,
                              const QString& findText, const QString& replaceText,
                              TFindOptions options);

// Replace or Replace All of a replace dialog on memo's page, one undo step. Replace All puts
// the whole of PlanReplaceAll into the page as one edit, without a copy of the page per
// occurrence. Replace replaces the selection when it is the find text (letter case aside),
// then looks for the next one, which it selects. False when that look found none: the user is
// told.
bool ReplaceText(Memo& memo, const QString& findText, const QString& replaceText,
                 TFindOptions options);
