// The program manager's groups and items, kept in the user's freedesktop application menu so
// that they appear there: a group is a submenu (a .directory file in
// $XDG_DATA_HOME/desktop-directories and a .menu file in
// $XDG_CONFIG_HOME/menus/applications-merged), an item is a .desktop file in
// $XDG_DATA_HOME/applications that belongs to its group's category.
//
// Files are replaced whole, and a link at one of their names is replaced, not followed.
// File names come from the names through slug(), which writes every character outside
// [a-z0-9] as "_" and hexadecimal digits, so no name reaches outside those folders. Names
// are compared without regard to case, as the program manager does.
#pragma once

#include <QString>
#include <QStringList>

class DesktopMenuStore {
public:
    // The folders are read from the environment at each call.
    static QString directoriesFolder();
    static QString menusFolder();
    static QString applicationsFolder();

    QString directoryFile(const QString& group) const;
    QString menuFile(const QString& group) const;
    QString itemFile(const QString& group, const QString& item) const;

    // The names of the groups, in the order of their files.
    QStringList groups() const;
    bool hasGroup(const QString& name) const;
    // The stored name of the group that name designates (its own letter case).
    QString groupName(const QString& name) const;
    // Creates the group, or keeps an existing one (and mends its menu file); false when its
    // files cannot be written or the name is not one that is kept (ProgmanNames).
    bool createGroup(const QString& name);
    // Adds (or replaces) the item of that name in an existing group.
    bool addItem(const QString& group, const QString& commandLine, const QString& name,
                 const QString& iconPath);

    static QString slug(const QString& name);
    // The Exec value (before the file's own escaping) that runs argv: arguments quoted as the
    // Desktop Entry Specification says, "%" doubled.
    static QString execLine(const QStringList& argv);
    // A value as a desktop entry file writes it: backslash, line breaks and tabs escaped, a
    // leading blank written as "\s", other control characters as blanks.
    static QString escapeValue(const QString& value);
    static QString unescapeValue(const QString& value);
    // The program (or document) and its arguments in a command line. A path with blanks
    // needs no quotes when it names an existing file.
    static QStringList splitCommandLine(const QString& commandLine);
    // What the item runs: the program with its arguments, or xdg-open with a document.
    static QStringList itemArguments(const QString& commandLine);
};
