// Initialization files in the manner of the Windows private-profile operations: "[Section]"
// lines, "Key=Value" lines ended by CR LF, LF or a lone CR, section and key names matched
// without regard to case, and the value taken raw, except that the blanks around it are removed
// and then one pair of enclosing quotes (single or double), as the old platform's reader did.
// Our own, because QSettings differs: it escapes backslashes and commas, folds keys, drops
// comments and reorders the file on every write.
//
// Every call reads the file afresh, so a change made by hand shows up at the next read. A write
// changes the one line of its key (or adds the key, and the section when missing, in the file's
// own line break) and keeps every other line byte for byte; the file is written as a whole
// through SafeFile, so a failed write leaves it as it was.
#pragma once

#include <QString>
#include <utility>
#include <vector>

// The keys of one section as one read of the file found them.
class IniSection {
public:
    // What IniFile::ReadString gave for key when the section was read.
    QString ReadString(const QString& key, const QString& def) const;

private:
    friend class IniFile;
    std::vector<std::pair<QString, QString>> m_keys; // in the file's order, values unquoted
};

class IniFile {
public:
    explicit IniFile(QString path) : m_path(std::move(path)) {}

    const QString& path() const { return m_path; }

    // The value of key in section; def, the spaces at its end removed, when the file, the
    // section or the key is missing or the file cannot be read. Duplicate keys: the first one
    // counts.
    QString ReadString(const QString& section, const QString& key, const QString& def) const;
    // Every key of section from one read of the file, for a caller that reads several: each
    // gives what ReadString would. Empty when the file or the section is missing.
    IniSection readSection(const QString& section) const;

    // Stores value under key in section, as it stands; only a value that would not read back as
    // itself (blanks at either end, or enclosed in a pair of quotes) is written between double
    // quotes. Raises EIniFileError "Unable to write to <path>" when
    // the file cannot be replaced, and for a value holding a line break or a NUL, which the file
    // cannot hold as one value (it would read back cut, or as further keys).
    void WriteString(const QString& section, const QString& key, const QString& value);

private:
    QString m_path;
};

// The editor's preferences file: executablePath with the extension of its file name replaced by
// ".INI", or ".INI" appended when the file name has no dot ("/opt/kedo/kedo" gives
// "/opt/kedo/kedo.INI").
QString IniFilePath(const QString& executablePath);
// The same for the running executable, unless a test has pointed it at a file of its own.
QString IniFilePath();
// For tests: the file IniFilePath() answers from now on; an empty path restores the rule.
void setIniFilePathForTesting(const QString& path);
