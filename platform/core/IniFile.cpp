#include "IniFile.h"

#include "Exception.h"
#include "Paths.h"
#include "SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <vector>

namespace {

// One line of the file as it stands on disk: its bytes and the line break that ended it
// ("\r\n", "\n", "\r", or nothing for a last line without one).
struct RawLine {
    QByteArray text;
    QByteArray end;
};

// A file edited on an old Mac, or written by a program that ends lines with CR alone, is read
// line by line as the old reader read it, not as one long line.
std::vector<RawLine> splitLines(const QByteArray& bytes) {
    std::vector<RawLine> lines;
    const qsizetype n = bytes.size();
    qsizetype from = 0;
    while (from < n) {
        qsizetype stop = from;
        while (stop < n && bytes.at(stop) != '\n' && bytes.at(stop) != '\r')
            ++stop;
        qsizetype next = stop;
        if (next < n)
            next += bytes.at(next) == '\r' && next + 1 < n && bytes.at(next + 1) == '\n' ? 2 : 1;
        lines.push_back(RawLine{bytes.mid(from, stop - from), bytes.mid(stop, next - stop)});
        from = next;
    }
    return lines;
}

// A line written by another program may be in any encoding: UTF-8 when it is valid UTF-8,
// otherwise one character per byte. Either way it reads without error.
QString decode(const QByteArray& bytes) {
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

struct Parsed {
    enum Kind { Other, Section, Key };
    Kind kind = Other;
    QString name; // section or key name
    QString value;
    bool blank = false;
};

Parsed parse(const QByteArray& raw) {
    Parsed p;
    const QString line = decode(raw).trimmed();
    p.blank = line.isEmpty();
    if (line.startsWith(QLatin1Char('['))) {
        const qsizetype close = line.indexOf(QLatin1Char(']'));
        p.kind = Parsed::Section;
        p.name = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).trimmed();
        return p;
    }
    if (line.startsWith(QLatin1Char(';')))
        return p; // a comment
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return p;
    p.kind = Parsed::Key;
    p.name = line.left(eq).trimmed();
    p.value = line.mid(eq + 1).trimmed();
    return p;
}

bool enclosedInQuotes(const QString& v) {
    return v.size() >= 2 && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')) &&
           v.back() == v.front();
}

// A value as the reader gives it: the blanks around it are gone already; one pair of enclosing
// quotes goes too, so that files written by hand with TestEngine="/usr/bin/firefox" work.
QString unquote(const QString& v) {
    return enclosedInQuotes(v) ? v.mid(1, v.size() - 2) : v;
}

// A value as it is written: raw, unless the reader would change it.
QString quoteIfNeeded(const QString& v) {
    if (v != v.trimmed() || enclosedInQuotes(v))
        return QLatin1Char('"') + v + QLatin1Char('"');
    return v;
}

bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Where key stands in the file: its line, or failing that the place after the last non-blank
// line of the first matching section (-1 for both when the section is missing).
struct Location {
    qsizetype keyLine = -1;
    qsizetype insertAt = -1;
};

Location locate(const std::vector<RawLine>& lines, const QString& section, const QString& key) {
    Location loc;
    bool inSection = false;
    bool inFirst = false; // within the first section of that name
    for (qsizetype i = 0; i < qsizetype(lines.size()); ++i) {
        const Parsed p = parse(lines[size_t(i)].text);
        if (p.kind == Parsed::Section) {
            inSection = sameName(p.name, section);
            inFirst = inSection && loc.insertAt < 0;
            if (inFirst)
                loc.insertAt = i + 1;
            continue;
        }
        if (!inSection)
            continue;
        if (p.kind == Parsed::Key && sameName(p.name, key)) {
            loc.keyLine = i;
            return loc;
        }
        // A key added to the section goes after its last line of content, before the blank
        // lines that part it from the next section.
        if (inFirst && !p.blank)
            loc.insertAt = i + 1;
    }
    return loc;
}

bool readBytes(const QString& path, QByteArray* bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

QByteArray hostLineBreak() {
#ifdef Q_OS_WIN
    return QByteArrayLiteral("\r\n");
#else
    return QByteArrayLiteral("\n");
#endif
}

// The default as the old reader gave it: without the blanks at its end (a caller's "x  " came
// back as "x"), though a value found in the file keeps its own.
QString trimmedDefault(const QString& def) {
    qsizetype end = def.size();
    while (end > 0 && def.at(end - 1) == QLatin1Char(' '))
        --end;
    return end == def.size() ? def : def.left(end);
}

QString& pathForTesting() {
    static QString path;
    return path;
}

} // namespace

QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    QByteArray bytes;
    if (!readBytes(m_path, &bytes))
        return trimmedDefault(def);
    const std::vector<RawLine> lines = splitLines(bytes);
    const Location loc = locate(lines, section, key);
    if (loc.keyLine < 0)
        return trimmedDefault(def);
    return unquote(parse(lines[size_t(loc.keyLine)].text).value);
}

IniSection IniFile::readSection(const QString& section) const {
    IniSection found;
    QByteArray bytes;
    if (!readBytes(m_path, &bytes))
        return found;
    bool inSection = false;
    for (const RawLine& line : splitLines(bytes)) {
        const Parsed p = parse(line.text);
        if (p.kind == Parsed::Section)
            inSection = sameName(p.name, section);
        else if (inSection && p.kind == Parsed::Key)
            found.m_keys.emplace_back(p.name, unquote(p.value));
    }
    return found;
}

QString IniSection::ReadString(const QString& key, const QString& def) const {
    // The first of duplicate keys counts, as in the file.
    for (const auto& [name, value] : m_keys) {
        if (sameName(name, key))
            return value;
    }
    return trimmedDefault(def);
}

void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    const auto fail = [this] {
        throw EIniFileError(QStringLiteral("Unable to write to %1").arg(m_path));
    };
    if (value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')) ||
        value.contains(QChar(0)))
        fail();

    // Through a symbolic link the file it names is replaced; the link stays.
    QString target = m_path;
    const QFileInfo info(m_path);
    if (info.isSymLink())
        target = info.exists() ? info.canonicalFilePath() : info.symLinkTarget();

    QByteArray bytes;
    const bool existed = QFileInfo::exists(target);
    if (existed && !readBytes(target, &bytes))
        fail(); // replacing a file we cannot read would lose what it holds
    std::vector<RawLine> lines = splitLines(bytes);
    // A line added takes the file's line break (its first), so that a file of CR LF or CR
    // breaks keeps them; a new file gets the host's.
    QByteArray eol = hostLineBreak();
    if (!lines.empty() && !lines.front().end.isEmpty())
        eol = lines.front().end;

    const QByteArray keyLine = (key + QLatin1Char('=') + quoteIfNeeded(value)).toUtf8();
    const Location loc = locate(lines, section, key);
    if (loc.keyLine >= 0) {
        lines[size_t(loc.keyLine)].text = keyLine;
    } else {
        if (!lines.empty() && lines.back().end.isEmpty())
            lines.back().end = eol; // the last line gets its break before anything follows
        if (loc.insertAt >= 0) {
            lines.insert(lines.begin() + loc.insertAt, RawLine{keyLine, eol});
        } else {
            if (!lines.empty() && !parse(lines.back().text).blank)
                lines.push_back(RawLine{QByteArray(), eol});
            lines.push_back(RawLine{(QLatin1Char('[') + section + QLatin1Char(']')).toUtf8(), eol});
            lines.push_back(RawLine{keyLine, eol});
        }
    }

    QByteArray out;
    for (const RawLine& l : lines)
        out += l.text + l.end;

    // SafeFile keeps the file's mode, owner, group and other names, writes it in place where
    // it cannot be replaced, and reports a write that stops short (a full disk), which a
    // buffered QSaveFile would commit cut.
    try {
        SafeFile file(target);
        file.open();
        file.write(out.constData(), out.size());
        file.commit();
    } catch (const Exception&) {
        fail();
    }
}

QString IniFilePath(const QString& executablePath) {
    const QString name = Paths::fileNamePart(executablePath);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return executablePath + QStringLiteral(".INI");
    return executablePath.left(executablePath.size() - name.size() + dot) + QStringLiteral(".INI");
}

QString IniFilePath() {
    if (!pathForTesting().isEmpty())
        return pathForTesting();
    return IniFilePath(Paths::executablePath());
}

void setIniFilePathForTesting(const QString& path) {
    pathForTesting() = path;
}
