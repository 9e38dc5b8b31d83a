/*
 * Answers questions about a page by searching the frame's current documents each time, so it keeps
 * no list that could go stale. Events travel the other way: follow turns a document's
 * closingAgreed and aboutToWrite into signals that name the page by its Memo. The frame must
 * outlive this object, which holds a reference to it.
 */
#include "FramePages.h"

#include "MDIEdit.h"
#include "MDIMain.h"
#include "Recovery.h"
#include "StatusLine.h"

void showRecoveryProblems(TMDIMain& frame, const RecoveryCopies& copies) {
    auto* line = qobject_cast<StatusLine*>(frame.statusBar());
    if (!line)
        return;
    // The signal reports only later changes, so a problem that already exists is fetched once
    // here.
    line->setRecoveryProblem(copies.problem());
    QObject::connect(&copies, &RecoveryCopies::problemChanged, line,
                     &StatusLine::setRecoveryProblem);
}

FramePages::FramePages(TMDIMain& frame, QObject* parent) : RecoveryPages(parent), m_frame(frame) {
    connect(&frame, &TMDIMain::documentAdded, this, [this](TMDIEdit* doc) {
        follow(doc);
        emit pageAdded(&doc->page());
    });
    connect(&frame, &TMDIMain::closingAgreed, this, &RecoveryPages::closingAgreed);
    // Documents already open are followed without a pageAdded; pages() lists them.
    for (TMDIEdit* doc : frame.documents())
        follow(doc);
}

void FramePages::follow(TMDIEdit* doc) {
    // The connection ends with doc, so the captured pointer is valid whenever the lambda runs.
    connect(doc, &TMDIEdit::closingAgreed, this, [this, doc] { emit pageClosed(&doc->page()); });
    connect(doc, &TMDIEdit::aboutToWrite, this,
            [this, doc](const QString& path) { emit aboutToWrite(&doc->page(), path); });
}

QList<Memo*> FramePages::pages() const {
    QList<Memo*> pages;
    for (TMDIEdit* doc : m_frame.documents())
        pages << &doc->page();
    return pages;
}

// Pages are told apart by address. For a page of no open document the result is null, and the
// callers fall back to an empty string, Windows-1252 or CrLf.
TMDIEdit* FramePages::documentOf(const Memo& page) const {
    for (TMDIEdit* doc : m_frame.documents())
        if (&doc->page() == &page)
            return doc;
    return nullptr;
}

QString FramePages::pathOf(const Memo& page) const {
    const TMDIEdit* doc = documentOf(page);
    return doc ? doc->filePath() : QString();
}

PageFile::Encoding FramePages::encodingOf(const Memo& page) const {
    const TMDIEdit* doc = documentOf(page);
    return doc ? doc->pageEncoding() : PageFile::Encoding::Windows1252;
}

PageFile::LineBreak FramePages::lineBreakOf(const Memo& page) const {
    const TMDIEdit* doc = documentOf(page);
    return doc ? doc->pageLineBreak() : PageFile::LineBreak::CrLf;
}

QString FramePages::overruledOf(const Memo& page) const {
    const TMDIEdit* doc = documentOf(page);
    return doc ? doc->overruledDeclaration() : QString();
}

Memo& FramePages::openRecovered(const QString& text, const QString& path,
                                PageFile::Encoding encoding, PageFile::LineBreak lineBreak,
                                const QString& overruled) {
    auto* doc = new TMDIEdit(&m_frame);
    // Text and path are set before the frame gets the document, so nobody told of it sees an empty
    // page.
    doc->startRecoveredPage(text, path, encoding, lineBreak, overruled);
    m_frame.addDocument(doc);
    return doc->page();
}

QWidget* FramePages::window() const {
    return &m_frame;
}
