/*
 * Turns INI texts into a PageDisplay and back through two tables that pair a key with a pointer to
 * a bool member. Reading treats both tables alike; writing compares raw text for the first and
 * meaning for the second. A new choice needs a row in one of them to be read or saved.
 */
#include "PageDisplay.h"

#include "IniFile.h"

namespace {

// Written whenever they are written.
const struct {
    const char* key;
    bool PageDisplay::*field;
} kDisplayKeys[] = {
    {"ColourMarkup", &PageDisplay::colourMarkup},
    {"LineNumbers", &PageDisplay::lineNumbers},
};

// Written only when they no longer say what a missing key means.
struct Key {
    // Used for reading and writing alike: flipping it leaves a value stored in the other section
    // unread.
    bool typing; // in [Typing], else in [Display]
    const char* key;
    bool PageDisplay::*field;
};
const Key kChangedKeys[] = {
    {false, "CheckAsYouType", &PageDisplay::checkAsYouType},
    {false, "CheckMarkup", &PageDisplay::checkMarkup},
    {false, "CheckLinks", &PageDisplay::checkLinks},
    {false, "CheckSpelling", &PageDisplay::checkSpelling},
    {true, "Complete", &PageDisplay::complete},
    {true, "CloseTags", &PageDisplay::closeTags},
    {true, "MarkPairs", &PageDisplay::markPairs},
    {true, "RenamePairs", &PageDisplay::renamePairs},
};

// The choice a key's value makes: "0" off, "1" on, anything else (or nothing) what it is by
// default.
bool choice(const QString& value, bool byDefault) {
    if (value == QLatin1String("0"))
        return false;
    if (value == QLatin1String("1"))
        return true;
    return byDefault;
}

} // namespace

PageDisplay PageDisplay::fromSettings(const IniFile& ini) {
    PageDisplay d;
    // Holds the header's member initialisers, the one source of the defaults.
    const PageDisplay byDefault;
    const IniSection display = ini.readSection(section());
    const IniSection typing = ini.readSection(typingSection());
    for (const auto& k : kDisplayKeys)
        d.*k.field =
            choice(display.ReadString(QLatin1String(k.key), QString()), byDefault.*k.field);
    for (const Key& k : kChangedKeys)
        d.*k.field =
            choice((k.typing ? typing : display).ReadString(QLatin1String(k.key), QString()),
                   byDefault.*k.field);
    return d;
}

void PageDisplay::toSettings(IniFile& ini) const {
    const PageDisplay byDefault;
    const IniSection display = ini.readSection(section());
    const IniSection typing = ini.readSection(typingSection());
    auto value = [this](bool PageDisplay::*field) {
        return this->*field ? QStringLiteral("1") : QStringLiteral("0");
    };
    for (const auto& k : kDisplayKeys) {
        const QString key = QLatin1String(k.key);
        // Compared as text, so a missing key or a value such as "yes" differs from "1" and is
        // written even when the choice stands at its default.
        if (display.ReadString(key, QString()) != value(k.field))
            ini.WriteString(section(), key, value(k.field));
    }
    for (const Key& k : kChangedKeys) {
        const QString key = QLatin1String(k.key);
        // What the file means now: with CloseTags missing, stored is false, so false writes
        // nothing and true writes "1". Turned off again, "1" becomes "0"; the key is not removed.
        const bool stored =
            choice((k.typing ? typing : display).ReadString(key, QString()), byDefault.*k.field);
        if (stored != this->*k.field)
            ini.WriteString(k.typing ? typingSection() : section(), key, value(k.field));
    }
}
