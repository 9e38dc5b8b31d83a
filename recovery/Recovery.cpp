#include "Recovery.h"

#include "DocumentSnapshot.h"
#include "MDIEdit.h"
#include "MDIMain.h"
#include "Memo.h"
#include "PageFile.h"
#include "RecoveryFile.h"
#include "RecoveryStore.h"
#include "RecoveryWriter.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>

struct RecoveryCopies::Page {
    TMDIEdit* doc = nullptr;
    QTextDocument* text = nullptr;
    QString path; // of the copy
    QTimer* idle = nullptr;
    QTimer* due = nullptr; // the longest wait for a copy
    DocumentSnapshot* snapshot = nullptr;
    bool current = true;  // the text as it stands is in the copy, or needs none
    bool hasCopy = false; // a copy is on disk, or on its way there
    // To the page's window and text, which may go before this does.
    QList<QMetaObject::Connection> connections;
};

namespace {

RecoveryFile::Header headerOf(const TMDIEdit* doc) {
    RecoveryFile::Header h;
    h.untitled = doc->filePath().isEmpty();
    h.path = doc->filePath();
    h.encoding = PageFile::encodingName(doc->pageEncoding());
    h.writtenMs = QDateTime::currentMSecsSinceEpoch();
    return h;
}

} // namespace

RecoveryCopies::RecoveryCopies(TMDIMain& frame, RecoveryStore& store, QObject* parent)
    : QObject(parent), m_store(store), m_writer(std::make_unique<RecoveryWriter>(store)) {
    connect(&frame, &TMDIMain::documentAdded, this, &RecoveryCopies::watch);
    connect(&frame, &TMDIMain::closingAgreed, this, &RecoveryCopies::endSession);
    for (TMDIEdit* doc : frame.documents())
        watch(doc);
}

RecoveryCopies::~RecoveryCopies() {
    // The copies asked for reach the disk before the writer goes.
    m_writer.reset();
    for (Page* page : std::as_const(m_pages))
        for (const QMetaObject::Connection& c : std::as_const(page->connections))
            disconnect(c);
    qDeleteAll(m_pages);
}

void RecoveryCopies::setIdleDelay(int ms) {
    m_idleDelay = ms;
    for (Page* p : std::as_const(m_pages))
        p->idle->setInterval(ms);
}

void RecoveryCopies::setLongestWait(int ms) {
    m_longestWait = ms;
    for (Page* p : std::as_const(m_pages))
        p->due->setInterval(ms);
}

void RecoveryCopies::watch(TMDIEdit* doc) {
    if (m_ended || m_pages.contains(doc))
        return;
    auto* page = new Page;
    page->doc = doc;
    page->text = doc->page().widget()->document();
    page->path = m_store.copyPath(m_nextPage++);
    page->idle = new QTimer(this);
    page->idle->setSingleShot(true);
    page->idle->setInterval(m_idleDelay);
    page->due = new QTimer(this);
    page->due->setSingleShot(true);
    page->due->setInterval(m_longestWait);
    page->snapshot = new DocumentSnapshot(page->text, this);
    m_pages.insert(doc, page);

    // A copy being read carries the edits made meanwhile: it goes on rather than beginning again.
    const auto begin = [page] {
        if (!page->snapshot->running())
            page->snapshot->start();
    };
    connect(page->idle, &QTimer::timeout, this, begin);
    connect(page->due, &QTimer::timeout, this, begin);
    connect(page->snapshot, &DocumentSnapshot::finished, this,
            [this, page](const QStringList& pieces) { snapshotTaken(*page, pieces); });
    page->connections << connect(page->text, &QTextDocument::contentsChange, this,
                                 [this, page] {
                                     if (page->text->isModified())
                                         changed(*page);
                                 })
                      << connect(page->text, &QTextDocument::modificationChanged, this,
                                 [this, page](bool modified) {
                                     if (modified)
                                         changed(*page);
                                     else
                                         saved(*page);
                                 })
                      << connect(doc, &TMDIEdit::closingAgreed, this, [this, doc] { closed(doc); })
                      // The text goes before the window's destroyed() is sent.
                      << connect(page->text, &QObject::destroyed, this,
                                 [this, doc] { forget(doc); })
                      << connect(doc, &QObject::destroyed, this, [this, doc] { forget(doc); });
    // A page that starts out changed (File > New) needs its copy too.
    if (page->text->isModified())
        changed(*page);
}

void RecoveryCopies::changed(Page& page) {
    if (m_ended)
        return;
    page.current = false;
    page.idle->start(); // again from the start: the copy waits for a pause
    if (!page.due->isActive())
        page.due->start();
}

void RecoveryCopies::saved(Page& page) {
    // Saved, or undone back to what was saved: the file holds the page.
    page.idle->stop();
    page.due->stop();
    page.snapshot->cancel();
    page.current = true;
    if (page.hasCopy && !m_ended)
        m_writer->remove(page.path);
    page.hasCopy = false;
}

void RecoveryCopies::snapshotTaken(Page& page, const QStringList& pieces) {
    if (m_ended || !page.text->isModified())
        return;
    m_writer->write(page.path, headerOf(page.doc), pieces);
    page.hasCopy = true;
    // Edits made while it was read are in it.
    page.current = true;
    page.idle->stop();
    page.due->stop();
}

void RecoveryCopies::adopt(TMDIEdit* doc, const QString& oldCopy) {
    watch(doc);
    Page* page = m_pages.value(doc);
    if (!page || m_ended)
        return;
    page->idle->stop();
    page->due->stop();
    page->snapshot->cancel();
    m_writer->write(page->path, headerOf(doc), {page->text->toRawText()});
    m_writer->remove(oldCopy);
    page->hasCopy = true;
    page->current = true;
}

void RecoveryCopies::writeAllNow() {
    if (m_ended)
        return;
    for (Page* page : std::as_const(m_pages)) {
        if (page->current || !page->text->isModified())
            continue;
        page->idle->stop();
        page->due->stop();
        page->snapshot->cancel();
        m_writer->write(page->path, headerOf(page->doc), DocumentSnapshot::takeNow(page->text));
        page->hasCopy = true;
        page->current = true;
    }
    m_writer->drain();
}

void RecoveryCopies::closed(TMDIEdit* doc) {
    // Closed through the close query: saved, or to be lost on purpose.
    Page* page = m_pages.value(doc);
    if (!page)
        return;
    page->idle->stop();
    page->due->stop();
    page->snapshot->cancel();
    if (page->hasCopy && !m_ended)
        m_writer->remove(page->path);
    page->hasCopy = false;
    forget(doc);
}

void RecoveryCopies::forget(TMDIEdit* doc) {
    // A window gone without its close query (the frame went first) leaves its copy.
    Page* page = m_pages.take(doc);
    if (!page)
        return;
    for (const QMetaObject::Connection& c : std::as_const(page->connections))
        disconnect(c);
    page->snapshot->cancel();
    delete page->idle;
    delete page->due;
    delete page->snapshot;
    delete page;
}

void RecoveryCopies::endSession() {
    if (m_ended)
        return;
    m_ended = true;
    for (Page* page : std::as_const(m_pages)) {
        page->idle->stop();
        page->due->stop();
        page->snapshot->cancel();
    }
    m_writer->drain();
    m_store.endSession();
}

void RecoveryCopies::drain() {
    m_writer->drain();
}

int RecoveryCopies::written() const {
    return m_writer->written();
}

bool RecoveryCopies::copying(const TMDIEdit* doc) const {
    const Page* page = m_pages.value(doc);
    return page && page->snapshot->running();
}

QString RecoveryCopies::copyPathOf(const TMDIEdit* doc) const {
    const Page* page = m_pages.value(doc);
    return page ? page->path : QString();
}
