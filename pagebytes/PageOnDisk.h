// What a page knows of the file it was read from or last written to, and what another program
// has done to that file since: the question before a save over a file changed, removed or
// replaced behind the page's back, and the offer to read a changed file again. Nothing is
// overwritten or read again without a word to the user.
#pragma once

#include "FileIdentity.h"

#include <QString>
#include <optional>

class PageOnDisk {
public:
    enum class Change {
        None,     // as the page left it, or no file is known to compare with
        Changed,  // its content changed, or another file took its place
        Removed,  // nothing is at its name any more
        Relinked, // its name is now a link it was not, or its link leads to another file
    };
    static Change compare(const FileIdentity& was, const FileIdentity& now);

    // The page read or wrote the file of this identity.
    void remember(const FileIdentity& identity);
    // The page has no file (a new page), or none that it knows the state of.
    void forget();
    bool known() const { return m_known; }

    // What has become of the file since, by what path leads to now.
    Change changeAt(const QString& path) const;

    // Where a save of the page whose file is path goes, asked first when another program has
    // been at the file: nothing (go false) when the user cancelled.
    struct SaveTo {
        bool go = true;
        QString path;             // the file to write
        bool replaceLink = false; // a link standing there is removed first, never followed
        bool removed = false;     // the file was gone: the save writes it anew
    };
    SaveTo beforeSave(const QString& path, const QString& caption) const;
    // The word after a save that wrote anew a file another program had removed.
    static void tellSavedAnew(const QString& caption);

    // The offer to read the page again when its file changed since: asked once for each
    // change (a No is not asked again until the file changes again). True when the user
    // wants the file read.
    bool offerReload(const QString& path, const QString& caption);

private:
    FileIdentity m_was;
    bool m_known = false;
    std::optional<FileIdentity> m_offered; // the change last offered
};
