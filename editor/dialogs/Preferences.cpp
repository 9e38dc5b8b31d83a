/*
 * Ties the six string fields to their INI keys through one table of member pointers, which
 * reading, writing and comparing all walk. A field missing from the table would be neither loaded,
 * saved nor compared.
 */
#include "Preferences.h"

#include "IniFile.h"

namespace {

const QString kSection = QStringLiteral("PREFERENCES");

// The keys in the order in which they are read and written.
const struct {
    const char* key;
    QString Preferences::*field;
} kKeys[] = {
    {"TestEngine", &Preferences::TestEngine},       {"TestHint", &Preferences::TestHint},
    {"GraphicEngine", &Preferences::GraphicEngine}, {"GraphicHint", &Preferences::GraphicHint},
    {"ViewerEngine", &Preferences::ViewerEngine},   {"ViewerHint", &Preferences::ViewerHint},
};

} // namespace

Preferences Preferences::fromSettings(const IniFile& ini) {
    Preferences v;
    // One read of the section serves all six look-ups.
    const IniSection keys = ini.readSection(kSection);
    for (const auto& k : kKeys)
        v.*k.field = keys.ReadString(QLatin1String(k.key), QString());
    return v;
}

void Preferences::toSettings(IniFile& ini, Preferences& inForce) const {
    for (const auto& k : kKeys) {
        ini.WriteString(kSection, QLatin1String(k.key), this->*k.field);
        inForce.*k.field = this->*k.field;
    }
}

// Compares exactly, so two paths that differ only in letter case make the values unequal.
bool Preferences::operator==(const Preferences& other) const {
    for (const auto& k : kKeys) {
        if (this->*k.field != other.*k.field)
            return false;
    }
    return true;
}
