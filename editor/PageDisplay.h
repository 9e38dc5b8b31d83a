// PageDisplay: how pages are shown and how they help while HTML is typed, the same in every
// document window: whether mark-up is coloured and line numbers stand beside the page (both on
// until the user turns them off in the Edit menu, kept in the INI file's section [Display]);
// and whether names are completed, end tags written as start tags are typed, paired tags
// marked and renamed together (all but the closing of tags on until turned off, kept in a
// section of their own, [Typing]). This unit is the one place that reads and writes both.
#pragma once

#include <QString>

class IniFile;

struct PageDisplay {
    bool colourMarkup = true;
    bool lineNumbers = true;
    bool complete = true;
    bool closeTags = false;
    bool markPairs = true;
    bool renamePairs = true;

    static QString section() { return QStringLiteral("Display"); }
    static QString typingSection() { return QStringLiteral("Typing"); }

    // The keys ColourMarkup and LineNumbers of [Display], Complete, CloseTags, MarkPairs and
    // RenamePairs of [Typing]: "0" turns a choice off, "1" on; a missing file, section or key,
    // or any other value, leaves it as it is by default.
    static PageDisplay fromSettings(const IniFile& ini);

    // Writes every key, "1" or "0"; a key that holds its value already is not written again.
    // Raises EIniFileError as IniFile does.
    void toSettings(IniFile& ini) const;

    bool operator==(const PageDisplay& other) const {
        return colourMarkup == other.colourMarkup && lineNumbers == other.lineNumbers &&
               complete == other.complete && closeTags == other.closeTags &&
               markPairs == other.markPairs && renamePairs == other.renamePairs;
    }
    bool operator!=(const PageDisplay& other) const { return !(*this == other); }
};
