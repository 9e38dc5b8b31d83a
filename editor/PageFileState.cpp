/*
 * Keeps what a page in the text control needs beyond its text to be saved again: encoding, line
 * break, overruled charset label and the identity of its file on disk. A page enters through take
 * or startRecovered, which set all of these together. A save first asks about the disk, then
 * settles an encoding that can hold every character, and only then writes. The text itself stays
 * in the control and is read from there each time, so edits count at once.
 */
#include "PageFileState.h"

#include "Insertion.h"
#include "Memo.h"
#include "Prompts.h"
#include "SaveQuestion.h"

#include <utility>

// The page is held by reference and must outlive this object.
PageFileState::PageFileState(Memo& page, QObject* parent) : QObject(parent), m_page(page) {}

void PageFileState::take(PageFile::Page file, const QString& caption) {
    m_encoding = file.encoding;
    m_lineBreak = file.lineBreak;
    m_overruled = file.overruledLabel;
    m_disk.remember(file.identity);
    // The text goes in with the file's own line breaks, and is let go of at once: the page is
    // then held once, in the control.
    m_page.setText(std::exchange(file.text, QString()));
    // Must follow setText, so that filling the control doesn't leave a freshly opened page marked
    // as changed.
    m_page.setModified(false);
    m_page.setCaret(0);
    m_page.scrollToCaret();
    if (!file.overruledLabel.isEmpty())
        Prompts::get().message(
            QStringLiteral("\"%1\" declares the charset UTF-8, but line %2 is not UTF-8. It is "
                           "opened as windows-1252, every byte as it is, and saved so while its "
                           "declaration stands.")
                .arg(caption)
                .arg(file.notUtf8Line));
}

void PageFileState::startRecovered(const QString& text, const QString& path,
                                   PageFile::Encoding encoding, PageFile::LineBreak lineBreak,
                                   const QString& overruled) {
    m_page.setText(text);
    m_encoding = encoding;
    m_lineBreak = lineBreak;
    m_overruled = overruled;
    // What became of the file before now is unknown; what becomes of it from now on is asked
    // about.
    if (!path.isEmpty())
        m_disk.remember(FileIdentity::of(path));
    m_page.setCaret(0);
    // Recovered text counts as unsaved.
    m_page.setModified(true);
    m_page.scrollToCaret();
}

// Worked out anew from the page's head at each call, so a charset just typed shows before any
// save; m_encoding itself doesn't change here.
PageFile::Encoding PageFileState::declaredEncoding(bool* overruling) const {
    return PageFile::encodingOf(m_page.head(PageFile::kEncodingHead), m_encoding, m_overruled,
                                overruling);
}

QString PageFileState::encodingName() const {
    return PageFile::encodingName(declaredEncoding());
}

QString PageFileState::encodingShown() const {
    bool overruling = false;
    const QString name = PageFile::encodingName(declaredEncoding(&overruling));
    return overruling ? name + QStringLiteral(" (declared UTF-8)") : name;
}

PageFile::Pieces PageFileState::pagePieces() const {
    // Reads the control when called, not now; the result must not outlive this object.
    return [this](const std::function<void(QStringView)>& take) { m_page.readPieces(take); };
}

PageFile::PageReading PageFileState::pageReading() const {
    const Memo& memo = m_page;
    // The head is copied now while the rest is read on demand, so a reading must be built anew
    // after an edit.
    return {memo.head(PageFile::kEncodingHead), pagePieces(),
            [&memo](const std::function<void(QStringView)>& take) { memo.readStore(take); },
            [&memo] { return memo.text(); }};
}

std::optional<QString> PageFileState::chooseName(const QString& path) {
    FileDialogSpec spec;
    spec.title = QStringLiteral("Save HTML File.");
    spec.filter = QStringLiteral("HTML (*.htm)|*.htm;*.html|Text (*.txt)|*.txt|All (*.*)|*.*");
    spec.anyLetterCase = true; // PAGE.HTM and index.html are pages too
    spec.defaultExt = QStringLiteral("htm");
    spec.fileName = path;
    spec.overwritePrompt = true;
    return Prompts::get().saveFile(spec);
}

// False means the user called it off and nothing was written; a failed write raises instead.
bool PageFileState::save(const QString& path, const QString& caption) {
    const PageOnDisk::SaveTo to = m_disk.beforeSave(path, caption);
    if (!to.go)
        return false;
    PageFile::Encoding encoding{};
    if (!settleEncoding(encoding, caption))
        return false;
    write(encoding, to);
    if (to.removed)
        PageOnDisk::tellSavedAnew(caption);
    return true;
}

bool PageFileState::settleEncoding(PageFile::Encoding& encoding, const QString& caption) {
    for (;;) {
        // Planned anew each round, since an answer changes the page. In an ISO-8859-1 page with
        // one euro sign, References puts "&#8364;" in its place, and the next round counts 0 and
        // returns true.
        const PageFile::SavePlan plan = PageFile::planSave(pageReading(), m_encoding, m_overruled);
        encoding = plan.encoding;
        if (plan.unencodable.count == 0)
            return true;
        // The answer becomes an edit of the page, so that what is written is what the page
        // shows, and the next save asks nothing.
        switch (
            SaveQuestion::ask(plan, caption, m_page.lineOfPos(int(plan.unencodable.first)) + 1)) {
        case SaveQuestion::Answer::Cancel:
            return false;
        case SaveQuestion::Answer::Utf8:
            if (plan.utf8Declaration)
                Insertion::replaceKeepingSelection(m_page, *plan.utf8Declaration);
            // Needed where the page declares no charset: the next plan then falls back on this.
            m_encoding = PageFile::Encoding::Utf8;
            break;
        case SaveQuestion::Answer::References:
            Insertion::replaceKeepingSelection(m_page, plan.references);
            break;
        }
    }
}

void PageFileState::write(PageFile::Encoding encoding, const PageOnDisk::SaveTo& to) {
    emit aboutToWrite(to.path);
    // If this raises, the lines below don't run: the page stays modified and written isn't
    // emitted.
    m_disk.remember(PageFile::write(to.path, pagePieces(), encoding, m_lineBreak, to.replaceLink));
    m_encoding = encoding;
    m_page.setModified(false);
    emit written();
}

// Only passes on the answer; reloading is left to the caller.
bool PageFileState::offerReload(const QString& path, const QString& caption) {
    // Asked once at a time: the question's own window coming and going activates the frame.
    if (m_offeringReload)
        return false;
    m_offeringReload = true;
    const bool reload = m_disk.offerReload(path, caption);
    m_offeringReload = false;
    return reload;
}
