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
    for (const auto& k : kKeys) {
        const QString v = ini.ReadString(section(), QLatin1String(k.key), QString());
        d.*k.field = v != QLatin1String("0");
    }
    return d;
}

void PageDisplay::toSettings(IniFile& ini) const {
    for (const auto& k : kKeys) {
        const QString key = QLatin1String(k.key);
        const QString value = this->*k.field ? QStringLiteral("1") : QStringLiteral("0");
        if (ini.ReadString(section(), key, QString()) != value)
            ini.WriteString(section(), key, value);
    }
}
