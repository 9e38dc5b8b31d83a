/*
 * Holds the identity a page's file had when it was last remembered against the one its path leads
 * to now, and turns the difference into a save target or a question. remember and forget set that
 * state; while no existing file is remembered, every look reports no change. Asking never updates
 * the remembered identity, so the caller has to call remember after a read or a save, or the same
 * change is found again.
 */
#include "PageOnDisk.h"

#include "Prompts.h"

PageOnDisk::Change PageOnDisk::compare(const FileIdentity& was, const FileIdentity& now) {
    if (!now.exists && !now.link)
        return Change::Removed;
    // Tested before the second look at exists, so a link that leads nowhere counts as Relinked
    // when it is new or its target differs, and as Removed only when it is the page's own.
    if (now.link != was.link || (now.link && now.target != was.target))
        return Change::Relinked;
    if (!now.exists)
        return Change::Removed; // the file at the end of the page's own link
    // Device and inode catch another file put in its place even when size and time agree.
    if (now.device != was.device || now.inode != was.inode || now.size != was.size ||
        now.modifiedNs != was.modifiedNs)
        return Change::Changed;
    return Change::None;
}

void PageOnDisk::remember(const FileIdentity& identity) {
    m_was = identity;
    // An identity of no file counts as unknown, so later looks answer None rather than Removed.
    m_known = identity.exists;
    m_offered.reset();
}

void PageOnDisk::forget() {
    m_was = FileIdentity();
    m_known = false;
    m_offered.reset();
}

PageOnDisk::Change PageOnDisk::changeAt(const QString& path) const {
    return m_known ? compare(m_was, FileIdentity::of(path)) : Change::None;
}

namespace {

QString changedByAnother(const QString& caption) {
    return QStringLiteral("%1 has been changed by another program.").arg(caption);
}

} // namespace

PageOnDisk::SaveTo PageOnDisk::beforeSave(const QString& path, const QString& caption) const {
    SaveTo to;
    to.path = path;
    const FileIdentity now = m_known ? FileIdentity::of(path) : FileIdentity();
    const Change change = m_known ? compare(m_was, now) : Change::None;
    switch (change) {
    case Change::None:
        return to;
    case Change::Removed:
        to.removed = true;
        return to;
    case Change::Changed:
    case Change::Relinked:
        break;
    }
    QString question = changedByAnother(caption);
    if (change == Change::Relinked) {
        // The name leads to a file the page never read: that file is left alone, and the page
        // goes where it was read from.
        to.path = m_was.target;
        to.replaceLink = true;
        question += now.link && now.exists
                        ? QStringLiteral("\n\nIts name now leads to %1. Overwrite writes the page "
                                         "to %2 and leaves %1 as it is.")
                              .arg(now.target, m_was.target)
                        : QStringLiteral("\n\nOverwrite writes the page to %1.").arg(m_was.target);
    }
    // Cancel comes first, so that it is the answer Return gives.
    const QStringList buttons = {QStringLiteral("&Cancel"), QStringLiteral("&Overwrite")};
    // Only button 1, Overwrite, lets the save go on. path and replaceLink are filled in even after
    // Cancel, so go must be looked at first.
    to.go = Prompts::get().ask(question, buttons, 0) == 1;
    return to;
}

void PageOnDisk::tellSavedAnew(const QString& caption) {
    Prompts::get().message(
        QStringLiteral("%1 had been removed by another program; it is saved anew.").arg(caption));
}

bool PageOnDisk::offerReload(const QString& path, const QString& caption) {
    if (!m_known)
        return false;
    const FileIdentity now = FileIdentity::of(path);
    const Change change = compare(m_was, now);
    // A file that is gone has nothing to read; the next save says so.
    if (change == Change::None || change == Change::Removed)
        return false;
    // Measured against the last offer, not against m_was: after a No the file still differs from
    // m_was, but is not asked about until it differs from m_offered too.
    if (m_offered && m_offered->sameAs(now))
        return false;
    m_offered = now;
    QString question = changedByAnother(caption);
    if (change == Change::Relinked && now.link && now.exists)
        question += QStringLiteral(" Its name now leads to %1.").arg(now.target);
    question += QStringLiteral(" Read it again?");
    return Prompts::get().confirm(question, false) == Answer::Yes;
}
