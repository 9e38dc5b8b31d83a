#include "PageDisplay.h"

#include "IniFile.h"

namespace {

struct Key {
    bool typing; // in [Typing], else in [Display]
    const char* key;
    bool PageDisplay::*field;
};

const Key kKeys[] = {
    {false, "ColourMarkup", &PageDisplay::colourMarkup},
    {false, "LineNumbers", &PageDisplay::lineNumbers},
    {true, "Complete", &PageDisplay::complete},
    {true, "CloseTags", &PageDisplay::closeTags},
    {true, "MarkPairs", &PageDisplay::markPairs},
    {true, "RenamePairs", &PageDisplay::renamePairs},
};

QString sectionOf(const Key& k) {
    return k.typing ? PageDisplay::typingSection() : PageDisplay::section();
}

} // namespace

PageDisplay PageDisplay::fromSettings(const IniFile& ini) {
    PageDisplay d;
    const IniSection display = ini.readSection(section());
    const IniSection typing = ini.readSection(typingSection());
    for (const Key& k : kKeys) {
        const QString v = (k.typing ? typing : display).ReadString(QLatin1String(k.key), QString());
        if (v == QLatin1String("0"))
            d.*k.field = false;
        else if (v == QLatin1String("1"))
            d.*k.field = true;
    }
    return d;
}

void PageDisplay::toSettings(IniFile& ini) const {
    const IniSection display = ini.readSection(section());
    const IniSection typing = ini.readSection(typingSection());
    for (const Key& k : kKeys) {
        const QString key = QLatin1String(k.key);
        const QString value = this->*k.field ? QStringLiteral("1") : QStringLiteral("0");
        if ((k.typing ? typing : display).ReadString(key, QString()) != value)
            ini.WriteString(sectionOf(k), key, value);
    }
}
