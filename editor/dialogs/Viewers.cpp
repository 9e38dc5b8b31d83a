/*
 * Moves the preference strings between a Viewers value and the INI section, and compares two
 * values, by walking one table that pairs each key with a pointer to its member.
 */
#include "Viewers.h"

#include "IniFile.h"

namespace {

const QString kSection = QStringLiteral("PREFERENCES");

// The keys in the order in which they are read and written.
const struct {
    const char* key;
    QString Viewers::*field;
} kKeys[] = {
    {"TestEngine", &Viewers::TestEngine},       {"TestHint", &Viewers::TestHint},
    {"GraphicEngine", &Viewers::GraphicEngine}, {"GraphicHint", &Viewers::GraphicHint},
    {"ViewerEngine", &Viewers::ViewerEngine},   {"ViewerHint", &Viewers::ViewerHint},
};

} // namespace

Viewers Viewers::fromSettings(const IniFile& ini) {
    Viewers v;
    const IniSection keys = ini.readSection(kSection);
    for (const auto& k : kKeys)
        v.*k.field = keys.ReadString(QLatin1String(k.key), QString());
    return v;
}

void Viewers::toSettings(IniFile& ini, Viewers& inForce) const {
    for (const auto& k : kKeys) {
        // The write comes first so that an exception from it skips the assignment below.
        ini.WriteString(kSection, QLatin1String(k.key), this->*k.field);
        inForce.*k.field = this->*k.field;
    }
}

// A member missing from kKeys would not count as a difference here.
bool Viewers::operator==(const Viewers& other) const {
    for (const auto& k : kKeys) {
        if (this->*k.field != other.*k.field)
            return false;
    }
    return true;
}
