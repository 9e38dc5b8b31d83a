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
// Written only when they no longer say what a missing key means.
const struct {
    const char* key;
    bool PageDisplay::*field;
} kCheckKeys[] = {
    {"CheckAsYouType", &PageDisplay::checkAsYouType},
    {"CheckMarkup", &PageDisplay::checkMarkup},
    {"CheckLinks", &PageDisplay::checkLinks},
    {"CheckSpelling", &PageDisplay::checkSpelling},
};

} // namespace

PageDisplay PageDisplay::fromSettings(const IniFile& ini) {
    PageDisplay d;
    const IniSection keys = ini.readSection(section());
    for (const auto& k : kKeys) {
        const QString v = keys.ReadString(QLatin1String(k.key), QString());
        d.*k.field = v != QLatin1String("0");
    }
    for (const auto& k : kCheckKeys) {
        const QString v = keys.ReadString(QLatin1String(k.key), QString());
        d.*k.field = v != QLatin1String("0");
    }
    return d;
}

void PageDisplay::toSettings(IniFile& ini) const {
    const IniSection stored = ini.readSection(section());
    for (const auto& k : kKeys) {
        const QString key = QLatin1String(k.key);
        const QString value = this->*k.field ? QStringLiteral("1") : QStringLiteral("0");
        if (stored.ReadString(key, QString()) != value)
            ini.WriteString(section(), key, value);
    }
    for (const auto& k : kCheckKeys) {
        const QString key = QLatin1String(k.key);
        const bool storedOn = stored.ReadString(key, QString()) != QLatin1String("0");
        if (storedOn != this->*k.field)
            ini.WriteString(section(), key,
                            this->*k.field ? QStringLiteral("1") : QStringLiteral("0"));
    }
}
