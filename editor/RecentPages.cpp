#include "RecentPages.h"

#include "IniFile.h"

namespace {

QString key(int i) {
    return QStringLiteral("Page%1").arg(i + 1);
}

bool storable(const QString& path) {
    return !path.isEmpty() && !path.contains(QLatin1Char('\n')) &&
           !path.contains(QLatin1Char('\r')) && !path.contains(QChar(0));
}

} // namespace

QStringList RecentPages::read(const IniFile& ini) {
    QStringList pages;
    const IniSection keys = ini.readSection(section());
    for (int i = 0; i < kMax; ++i) {
        const QString path = keys.ReadString(key(i), QString());
        if (storable(path) && !pages.contains(path))
            pages << path;
    }
    return pages;
}

RecentPages::RecentPages(QStringList pages) : m_pages(std::move(pages)) {
    while (m_pages.size() > kMax)
        m_pages.removeLast();
}

bool RecentPages::add(const QString& path) {
    if (!storable(path) || (!m_pages.isEmpty() && m_pages.first() == path))
        return false;
    m_pages.removeAll(path);
    m_pages.prepend(path);
    while (m_pages.size() > kMax)
        m_pages.removeLast();
    return true;
}

bool RecentPages::remove(const QString& path) {
    return m_pages.removeAll(path) > 0;
}

void RecentPages::write(IniFile& ini) const {
    // Each write changes only its own key, so what was read before the first stays true of
    // the keys after it.
    const IniSection stored = ini.readSection(section());
    for (int i = 0; i < kMax; ++i) {
        const QString value = i < m_pages.size() ? m_pages.at(i) : QString();
        // A key that holds its value already is left alone, and an empty one that is not
        // there needs no line of its own.
        if (stored.ReadString(key(i), QString()) == value)
            continue;
        ini.WriteString(section(), key(i), value);
    }
}
