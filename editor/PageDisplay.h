// PageDisplay: how pages are shown, the same in every document window: whether mark-up is coloured
// and whether line numbers stand beside the page. Both are on until the user turns them off in
// the Edit menu; the choice is kept in the INI file in a section of its own, [Display], and this
// unit is the one place that reads and writes it. Beside them: whether pages are checked as one
// types (Edit > Check as You Type), and which checks run at all (CheckMarkup, CheckLinks and
// CheckSpelling, set in the file by hand; none is written unless it changes).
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

    static QString section() { return QStringLiteral("Display"); }

    // The keys ColourMarkup and LineNumbers: "0" turns a choice off, "1" on; a missing file,
    // section or key, or any other value, leaves it on.
    static PageDisplay fromSettings(const IniFile& ini);

    // Writes both keys, "1" or "0"; a key that holds its value already is not written again.
    // Raises EIniFileError as IniFile does.
    void toSettings(IniFile& ini) const;

    bool operator==(const PageDisplay& other) const {
        return colourMarkup == other.colourMarkup && lineNumbers == other.lineNumbers &&
               checkAsYouType == other.checkAsYouType && checkMarkup == other.checkMarkup &&
               checkLinks == other.checkLinks && checkSpelling == other.checkSpelling;
    }
    bool operator!=(const PageDisplay& other) const { return !(*this == other); }
};
