/*
 * Asks the user what to do with the copies of earlier runs and carries out the answer. Each file
 * is read into a Found, and the entry made from it goes to the dialog at the same position, so the
 * indices the dialog returns select from found. Files that are neither opened nor discarded are
 * left as they are.
 */
#include "RecoveryOffer.h"

#include "Dlgrecover.h"
#include "Prompts.h"
#include "Recovery.h"
#include "RecoveryFile.h"
#include "RecoveryPages.h"
#include "RecoveryStore.h"

#include <optional>

namespace {

// Either problem is set, or it is empty and both copy and encoding are filled; encoding is
// dereferenced only in the second case.
struct Found {
    RecoveryStore::Left file;
    RecoveryFile::Copy copy;
    std::optional<PageFile::Encoding> encoding;
    QString problem;
};

Found readCopy(const RecoveryStore& store, const RecoveryStore::Left& left) {
    Found f;
    f.file = left;
    // Whatever stands in the folder under a copy's name: a FIFO, a huge sparse file, a copy
    // whose lengths lie. Each is named and kept; the good copies beside it are offered.
    RecoveryFile::Decoded d = store.read(left.path);
    if (!d.ok()) {
        f.problem = d.problem;
        return f;
    }
    f.encoding = PageFile::encodingForLabel(d.copy.header.encoding);
    if (!f.encoding) {
        f.problem = QStringLiteral("it names an encoding Kedo does not write, \"%1\"")
                        .arg(d.copy.header.encoding);
        return f;
    }
    f.copy = std::move(d.copy);
    return f;
}

} // namespace

bool offerRecovery(RecoveryPages& pages, RecoveryStore& store, RecoveryCopies& copies) {
    const QList<RecoveryStore::Left> left = store.leftBehind();
    if (left.isEmpty()) {
        // Even with no copies, ended runs can have left locks and unfinished files.
        store.tidy();
        return false;
    }
    QList<Found> found;
    QList<RecoveryEntry> entries;
    for (const RecoveryStore::Left& l : left) {
        Found f = readCopy(store, l);
        RecoveryEntry e;
        if (f.problem.isEmpty()) {
            const RecoveryFile::Header& h = f.copy.header;
            e.page = h.untitled ? QStringLiteral("Untitled") : h.path;
            e.written = QDateTime::fromMSecsSinceEpoch(h.writtenMs, Qt::UTC);
            e.size = f.copy.text.size();
        } else {
            // The file's own details stand in for the header's; size is in bytes here, in UTF-16
            // code units above.
            e.page = l.path;
            e.written = l.modified;
            e.size = l.size;
            e.problem = f.problem;
        }
        entries << e;
        found << std::move(f);
    }

    TRecoverDlg dlg(pages.window());
    dlg.setEntries(entries);
    if (Prompts::get().runModal(dlg) != QDialog::Accepted ||
        dlg.choice() == TRecoverDlg::Choice::Keep)
        return true;
    const QList<int> chosen = dlg.chosen();
    for (int i : chosen) {
        Found& f = found[i];
        if (dlg.choice() == TRecoverDlg::Choice::Discard) {
            store.remove(f.file.path);
            continue;
        }
        if (!f.problem.isEmpty())
            continue; // nothing to open; the copy stays
        const RecoveryFile::Header& h = f.copy.header;
        Memo& page = pages.openRecovered(
            f.copy.text, h.untitled ? QString() : h.path, *f.encoding,
            h.lfBreaks ? PageFile::LineBreak::Lf : PageFile::LineBreak::CrLf, h.overruledLabel);
        f.copy.text = QString();
        copies.adopt(&page, f.file.path);
    }
    copies.drain();
    // tidy() goes by the files present now, so the lock of a session whose last copy was just
    // discarded can go too.
    store.tidy();
    return true;
}
