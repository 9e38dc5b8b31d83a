// PageDisplay: how pages are shown and how they help while HTML is typed, the same in every
// document window. Whether mark-up is coloured and whether line numbers stand beside the page:
// both are on until the user turns them off in the Edit menu, kept in the INI file's section
// [Display]. Beside them: whether pages are checked as one types (Edit > Check as You Type), and
// which checks run at all (CheckMarkup, CheckLinks and CheckSpelling, set in the file by hand).
// And in a section of their own, [Typing]: whether names are completed, end tags written as
// start tags are typed, paired tags marked and renamed together (all but the closing of tags on
// until turned off). Those of the checks and of typing are written only when they change. This
// unit is the one place that reads and writes them.
#pragma once

#include <QString>

class IniFile;

struct PageDisplay {
    bool colourMarkup = true;
    bool lineNumbers = true;
    bool checkAsYouType = true;
    bool checkMarkup = true;
    bool checkLinks = true;
    bool checkSpelling = true;
    bool complete = true;
    bool closeTags = false;
    bool markPairs = true;
    bool renamePairs = true;

    static QString section() { return QStringLiteral("Display"); }
    static QString typingSection() { return QStringLiteral("Typing"); }

    // The keys ColourMarkup, LineNumbers, CheckAsYouType, CheckMarkup, CheckLinks and
    // CheckSpelling of [Display], Complete, CloseTags, MarkPairs and RenamePairs of [Typing]:
    // "0" turns a choice off, "1" on; a missing file, section or key, or any other value,
    // leaves it as it is by default.
    static PageDisplay fromSettings(const IniFile& ini);

    // Writes ColourMarkup and LineNumbers, "1" or "0", and each of the others whose value no
    // longer says what the file says (a missing key saying the default); a key that holds its
    // value already is not written again. Raises EIniFileError as IniFile does.
    void toSettings(IniFile& ini) const;

    bool operator==(const PageDisplay& other) const {
        return colourMarkup == other.colourMarkup && lineNumbers == other.lineNumbers &&
               checkAsYouType == other.checkAsYouType && checkMarkup == other.checkMarkup &&
               checkLinks == other.checkLinks && checkSpelling == other.checkSpelling &&
               complete == other.complete && closeTags == other.closeTags &&
               markPairs == other.markPairs && renamePairs == other.renamePairs;
    }
    bool operator!=(const PageDisplay& other) const { return !(*this == other); }
};
