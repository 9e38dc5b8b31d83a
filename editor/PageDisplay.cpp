/*
 * Ties each display choice to its INI key in one table that loading and saving both walk, so a row
 * added there is read and written alike.
 */
#include "PageDisplay.h"

#include "IniFile.h"

namespace {

const struct {
    const char* key;
    bool PageDisplay::*field;
} kKeys[] = {
    {"ColourMarkup", &PageDisplay::colourMarkup},
    {"LineNumbers", &PageDisplay::lineNumbers},
};

} // namespace

PageDisplay PageDisplay::fromSettings(const IniFile& ini) {
    PageDisplay d;
    const IniSection keys = ini.readSection(section());
    for (const auto& k : kKeys) {
        const QString v = keys.ReadString(QLatin1String(k.key), QString());
        // A missing key reads as the empty string, which differs from "0", so the choice comes out
        // true.
        d.*k.field = v != QLatin1String("0");
    }
    return d;
}

void PageDisplay::toSettings(IniFile& ini) const {
    const IniSection stored = ini.readSection(section());
    for (const auto& k : kKeys) {
        const QString key = QLatin1String(k.key);
        const QString value = this->*k.field ? QStringLiteral("1") : QStringLiteral("0");
        // A missing key's empty string equals neither "1" nor "0", so even a default choice gets
        // written.
        if (stored.ReadString(key, QString()) != value)
            ini.WriteString(section(), key, value);
    }
}
