/*
 * Turns program groups and their items into files that the desktop's own menus read, in the user's
 * data and configuration folders. A group is a .directory file with its visible name and icon plus
 * a .menu file that gathers one category; an item is a .desktop file carrying that category. The
 * files are the only state kept here, and they find each other because their names and the
 * category all derive from slug(). A group counts only when both its files exist, so createGroup
 * has to succeed before addItem writes anything. A command line is split, resolved, quoted and
 * escaped, in that order.
 */
#include "Store.h"

#include "ProgmanNames.h"
#include "ReplacingFile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Marks the files that belong to this store: groups() lists by it, so with another prefix the
// groups already on disk would no longer be found.
const QString kPrefix = QStringLiteral("kedo-progman-");

// Replaced whole, never written in place or through a link: a write that stops short (a full
// disk) leaves the old file, or none, and a link that someone put at one of these names is
// replaced rather than followed to a file outside the menus.
bool writeFile(const QString& path, const QString& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray bytes = text.toUtf8();
    ReplacingFile f(path);
    return f.open() && f.write(bytes.constData(), bytes.size()) && f.commit();
}

// The text without the blanks and tabs at its ends that a desktop entry file ignores around a
// value; other white space (an NBSP) is part of the value.
QString trimAscii(const QString& text) {
    qsizetype from = 0, to = text.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (from < to && blank(text.at(from)))
        ++from;
    // A carriage return goes too, but only at the end, so that a file with CR LF line ends reads
    // the same.
    while (to > from && (blank(text.at(to - 1)) || text.at(to - 1) == QLatin1Char('\r')))
        --to;
    return text.mid(from, to - from);
}

QString xmlEscape(const QString& s) {
    return s.toHtmlEscaped();
}

// The .menu file and the item's Categories line must carry this very string, or the item does not
// show in its group. A slug has only a-z, 0-9 and the underscore, so no semicolon can split the
// category list.
QString category(const QString& group) {
    return QStringLiteral("X-Kedo-Progman-") + DesktopMenuStore::slug(group);
}

// The Name of the [Desktop Entry] group of a file; empty when it has none.
// True when path names a regular file itself, not through a link: the only kind of file
// under our names that is ours.
bool isOurFile(const QString& path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

QString readName(const QString& path) {
    // Neither a link nor a pipe in a file's place is read: the one could lead out of the
    // menus, the other would never answer.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QString();
    struct stat st;
    QFile f;
    // The check is made on the open descriptor, so it speaks of the very file that is read. Once
    // QFile has opened it, QFile closes the descriptor.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        !f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return QString();
    }
    bool inEntry = false;
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    for (const QString& raw : lines) {
        const QString line = trimAscii(raw);
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(QLatin1String("Name"))) {
            // The whole key is compared, since a translated one begins the same way:
            // "Name[de]=Spiele" has the key "Name[de]" and is passed over, while "Name = Games"
            // gives "Games".
            const int eq = line.indexOf(QLatin1Char('='));
            if (eq > 0 && trimAscii(line.left(eq)) == QLatin1String("Name"))
                return DesktopMenuStore::unescapeValue(trimAscii(line.mid(eq + 1)));
        }
    }
    return QString();
}

bool needsQuotes(const QString& arg) {
    // Without quotes an empty argument would vanish among the blanks that join the arguments.
    if (arg.isEmpty())
        return true;
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    for (QChar c : arg)
        if (reserved.contains(c))
            return true;
    return false;
}

// Splits at white space outside double quotes. The quotes are dropped and may stand inside an
// argument: a"b c"d gives one argument, "ab cd". A backslash is an ordinary character here, and a
// quote left open runs to the end of the text.
QStringList splitArguments(const QString& text) {
    QStringList out;
    QString cur;
    bool quoted = false, any = false;
    for (QChar c : text) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
            // Set by the quote itself, so that "" gives an empty argument rather than none.
            any = true;
        } else if (c.isSpace() && !quoted) {
            if (any)
                out << cur;
            cur.clear();
            any = false;
        } else {
            cur += c;
            any = true;
        }
    }
    if (any)
        out << cur;
    return out;
}

bool isImage(const QString& path) {
    const QFileInfo fi(path);
    static const QStringList kinds = {QStringLiteral("png"), QStringLiteral("svg"),
                                      QStringLiteral("svgz"), QStringLiteral("xpm")};
    return fi.isAbsolute() && fi.isFile() && kinds.contains(fi.suffix().toLower());
}

// An existing file without execute permission is taken for a document. A bare command name that is
// no file in the current folder is not one.
bool isDocument(const QString& program) {
    const QFileInfo fi(program);
    return fi.isFile() && !fi.isExecutable();
}

} // namespace

QString DesktopMenuStore::directoriesFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/desktop-directories");
}

QString DesktopMenuStore::menusFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/menus/applications-merged");
}

QString DesktopMenuStore::applicationsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/applications");
}

QString DesktopMenuStore::directoryFile(const QString& group) const {
    return directoriesFolder() + QLatin1Char('/') + kPrefix + slug(group) +
           QStringLiteral(".directory");
}

QString DesktopMenuStore::menuFile(const QString& group) const {
    return menusFolder() + QLatin1Char('/') + kPrefix + slug(group) + QStringLiteral(".menu");
}

// The hyphen parts group and item without doubt, because slug() writes a hyphen within a name as
// "_2d".
QString DesktopMenuStore::itemFile(const QString& group, const QString& item) const {
    return applicationsFolder() + QLatin1Char('/') + kPrefix + slug(group) + QLatin1Char('-') +
           slug(item) + QStringLiteral(".desktop");
}

// Lower case first, so "Games" and "GAMES" share their files. Other bytes become an underscore and
// two hex digits: "C++ Tools" gives "c_2b_2b_20tools". The underscore itself is written "_5f", so
// short names that differ after lower-casing never meet, and no slash or dot gets into a file
// name. In the long form "_h" cannot be mistaken for such an escape, as h is no hex digit.
QString DesktopMenuStore::slug(const QString& name) {
    const QByteArray utf8 = name.toLower().toUtf8();
    QString out;
    for (const char c : utf8) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            out += QLatin1Char(c);
        else
            out +=
                QStringLiteral("_%1").arg(static_cast<unsigned char>(c), 2, 16, QLatin1Char('0'));
    }
    // A long name keeps a readable beginning and a digest of the whole, so that the file name
    // stays well inside the host's limit and two long names still differ.
    if (out.size() > 80)
        out = out.left(40) + QStringLiteral("_h") +
              QString::fromLatin1(
                  QCryptographicHash::hash(utf8, QCryptographicHash::Sha1).toHex().left(16));
    return out;
}

// Builds the value of Exec before escapeValue() is applied. An argument with a reserved character
// is put in double quotes, with a backslash before the four characters that stay special inside
// them: a b$c becomes "a b\$c".
QString DesktopMenuStore::execLine(const QStringList& argv) {
    QStringList parts;
    for (QString arg : argv) {
        if (needsQuotes(arg)) {
            QString q;
            for (QChar c : arg) {
                if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
                    c == QLatin1Char('\\'))
                    q += QLatin1Char('\\');
                q += c;
            }
            arg = QLatin1Char('"') + q + QLatin1Char('"');
        }
        // A single percent sign would begin a field code in Exec, so 50% is written 50%%, quoted
        // or not.
        parts << arg.replace(QLatin1Char('%'), QStringLiteral("%%"));
    }
    return parts.join(QLatin1Char(' '));
}

// Keeps a value on its one line: a raw newline in a name would let the rest of it pass for another
// key of the entry. A leading blank becomes \s because readers skip blanks after the equals sign.
// Control characters that have no escape turn into a blank and are not recovered on reading.
QString DesktopMenuStore::escapeValue(const QString& value) {
    QString out;
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            out += QStringLiteral("\\r");
        else if (c == QLatin1Char(' ') && i == 0)
            out += QStringLiteral("\\s");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QLatin1Char(' ');
        else
            out += c;
    }
    return out;
}

QString DesktopMenuStore::unescapeValue(const QString& value) {
    QString out;
    for (int i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        // A backslash at the very end has nothing to escape and stays as it is.
        if (c != QLatin1Char('\\') || i + 1 == value.size()) {
            out += c;
            continue;
        }
        // Both characters are consumed together, so the three characters \\n give a backslash and
        // an n, not a newline. An unknown escape gives its second character.
        const QChar n = value.at(++i);
        if (n == QLatin1Char('s'))
            out += QLatin1Char(' ');
        else if (n == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (n == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else if (n == QLatin1Char('r'))
            out += QLatin1Char('\r');
        else
            out += n;
    }
    return out;
}

// Program paths may hold blanks without being quoted, so the file system is asked where the
// program ends. The order matters: the whole text as one file, then a quoted program, then the
// longest beginning that is a file, and last a plain split. Empty only for blank text.
QStringList DesktopMenuStore::splitCommandLine(const QString& commandLine) {
    const QString t = commandLine.trimmed();
    if (t.isEmpty())
        return {};
    if (QFileInfo(t).isFile())
        return {t};
    if (t.startsWith(QLatin1Char('"'))) {
        const int end = t.indexOf(QLatin1Char('"'), 1);
        if (end > 0)
            return QStringList{t.mid(1, end - 1)} + splitArguments(t.mid(end + 1));
    }
    // The longest beginning, up to a blank, that names an existing file is the program.
    for (int i = t.lastIndexOf(QLatin1Char(' ')); i > 0;
         i = t.lastIndexOf(QLatin1Char(' '), i - 1)) {
        // With "/opt/my app/run fast -x" and a file "/opt/my app/run", the heads tried are
        // "/opt/my app/run fast" and then "/opt/my app/run", which leaves the arguments "fast" and
        // "-x".
        const QString head = t.left(i);
        if (QFileInfo(head).isFile())
            return QStringList{head} + splitArguments(t.mid(i + 1));
    }
    return splitArguments(t);
}

// Paths of existing files are made absolute, since the menu may start the item from another
// folder; a bare command name stays as it is. A document is handed to xdg-open, and arguments
// after it are dropped.
QStringList DesktopMenuStore::itemArguments(const QString& commandLine) {
    const QStringList argv = splitCommandLine(commandLine);
    QStringList out = argv;
    if (out.isEmpty())
        return out;
    const QFileInfo first(out.constFirst());
    if (isDocument(out.constFirst()))
        return {QStringLiteral("xdg-open"), first.absoluteFilePath()};
    if (first.isFile())
        out[0] = first.absoluteFilePath();
    return out;
}

// Sorted by file name, thus by slug and not by the visible name. The .menu file is looked up by
// the name read from inside the .directory file, and a group that lacks it is left out.
QStringList DesktopMenuStore::groups() const {
    QStringList out;
    const QDir dir(directoriesFolder());
    const QStringList files =
        dir.entryList({kPrefix + QStringLiteral("*.directory")}, QDir::Files, QDir::Name);
    for (const QString& f : files) {
        const QString name = readName(dir.filePath(f));
        if (!name.isEmpty() && isOurFile(menuFile(name)))
            out << name;
    }
    return out;
}

bool DesktopMenuStore::hasGroup(const QString& name) const {
    return !name.isEmpty() && isOurFile(directoryFile(name)) && isOurFile(menuFile(name));
}

// Gives the spelling already on disk: asked for "GAMES" when "Games" is stored, it answers
// "Games". Without a stored name the given one comes back.
QString DesktopMenuStore::groupName(const QString& name) const {
    const QString stored = readName(directoryFile(name));
    return stored.isEmpty() ? name : stored;
}

bool DesktopMenuStore::createGroup(const QString& requested) {
    if (!ProgmanNames::isKeptGroupName(requested))
        return false;
    const QString name = groupName(requested);
    // An existing .directory file is kept, while the .menu file below is written on each call. If
    // that second write fails for a new group, hasGroup() does not count it yet, and calling again
    // completes it.
    if (!isOurFile(directoryFile(name))) {
        const QString entry = QStringLiteral("[Desktop Entry]\nVersion=1.0\nType=Directory\n"
                                             "Name=") +
                              escapeValue(name) + QStringLiteral("\nIcon=folder\n");
        if (!writeFile(directoryFile(name), entry))
            return false;
    }
    // The inner menu's own name is only an identifier; the title the user sees comes from the
    // .directory file it refers to.
    const QString menu =
        QStringLiteral("<!DOCTYPE Menu PUBLIC \"-//freedesktop//DTD Menu 1.0//EN\"\n"
                       " \"http://www.freedesktop.org/standards/menu-spec/1.0/menu.dtd\">\n"
                       "<Menu>\n"
                       "  <Name>Applications</Name>\n"
                       "  <Menu>\n"
                       "    <Name>%1</Name>\n"
                       "    <Directory>%2</Directory>\n"
                       "    <Include>\n"
                       "      <Category>%3</Category>\n"
                       "    </Include>\n"
                       "  </Menu>\n"
                       "</Menu>\n")
            .arg(xmlEscape(kPrefix + slug(name)),
                 xmlEscape(QFileInfo(directoryFile(name)).fileName()), xmlEscape(category(name)));
    return writeFile(menuFile(name), menu);
}

// The file is named by group and item, so adding an item again under the same name, even in other
// case, replaces the earlier one.
bool DesktopMenuStore::addItem(const QString& group, const QString& commandLine,
                               const QString& name, const QString& iconPath) {
    if (!hasGroup(group) || name.trimmed().isEmpty())
        return false;
    const QStringList argv = itemArguments(commandLine);
    if (argv.isEmpty())
        return false;
    // itemArguments() does not say whether it found a document, so its result is recognised by its
    // form: xdg-open and one file that is not executable.
    const bool document = argv.constFirst() == QLatin1String("xdg-open") && argv.size() == 2 &&
                          isDocument(argv.at(1));
    QString icon = isImage(iconPath) ? iconPath
                                     : (document ? QStringLiteral("text-x-generic")
                                                 : QStringLiteral("application-x-executable"));
    // Exec passes through two layers, quoting and then escaping, which readers undo in reverse.
    // The argument a b$c is quoted as "a b\$c" and stands in the file as "a b\\$c".
    QString entry = QStringLiteral("[Desktop Entry]\nVersion=1.0\nType=Application\nName=") +
                    escapeValue(name) + QStringLiteral("\nExec=") + escapeValue(execLine(argv)) +
                    QStringLiteral("\nIcon=") + escapeValue(icon) +
                    QStringLiteral("\nTerminal=false\nCategories=") + category(group) +
                    QStringLiteral(";\n");
    return writeFile(itemFile(group, name), entry);
}
