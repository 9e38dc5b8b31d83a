// The pages opened or saved last, most recent first, as File > Recent Pages offers them, kept
// in the INI file in a section of their own, [Recent Pages], under the keys Page1 to Page8.
// Paths are compared as plain strings, letter case counting, as Open compares them, and kept
// whole. A path the file cannot hold as one value (one with a line break) is not remembered.
#pragma once

#include <QString>
#include <QStringList>

class IniFile;

class RecentPages {
public:
    static constexpr int kMax = 8;
    static QString section() { return QStringLiteral("Recent Pages"); }

    // The list stored in ini: the keys in order, empty ones and repeats left out.
    static QStringList read(const IniFile& ini);

    explicit RecentPages(QStringList pages = {});
    const QStringList& pages() const { return m_pages; }

    // Puts path first; true when the list changed.
    bool add(const QString& path);
    // Takes path out; true when it was there.
    bool remove(const QString& path);

    // Writes the list into ini: a key per page, and every key after the last page emptied;
    // keys that hold their value already are not written again. Raises EIniFileError as
    // IniFile does.
    void write(IniFile& ini) const;

private:
    QStringList m_pages;
};
