#include "Recovery.h"

#include "DocumentSnapshot.h"
#include "Memo.h"
#include "RecoveryFile.h"
#include "RecoveryPages.h"
#include "RecoveryStore.h"
#include "RecoveryWriter.h"

#include <QDateTime>
#include <QTimer>

struct RecoveryCopies::Page {
    Memo* text = nullptr;
    QString path; // of the copy
    QTimer* idle = nullptr;
    QTimer* due = nullptr; // the longest wait for a copy
    DocumentSnapshot* snapshot = nullptr;
    bool current = true;  // the text as it stands is in the copy, or needs none
    bool hasCopy = false; // a copy is on disk, or on its way there
    // To the page's text, which may go before this does.
    QList<QMetaObject::Connection> connections;
};

RecoveryCopies::RecoveryCopies(RecoveryPages& pages, RecoveryStore& store, QObject* parent)
    : QObject(parent), m_pages(pages), m_store(store),
      m_writer(std::make_unique<RecoveryWriter>(store)) {
    connect(&pages, &RecoveryPages::pageAdded, this, &RecoveryCopies::watch);
    connect(&pages, &RecoveryPages::pageClosed, this, &RecoveryCopies::closed);
    connect(&pages, &RecoveryPages::closingAgreed, this, &RecoveryCopies::endSession);
    for (Memo* page : pages.pages())
        watch(page);
}

RecoveryCopies::~RecoveryCopies() {
    // The copies asked for reach the disk before the writer goes.
    m_writer.reset();
    for (Page* page : std::as_const(m_watched))
        for (const QMetaObject::Connection& c : std::as_const(page->connections))
            disconnect(c);
    qDeleteAll(m_watched);
}

void RecoveryCopies::setIdleDelay(int ms) {
    m_idleDelay = ms;
    for (Page* p : std::as_const(m_watched))
        p->idle->setInterval(ms);
}

void RecoveryCopies::setLongestWait(int ms) {
    m_longestWait = ms;
    for (Page* p : std::as_const(m_watched))
        p->due->setInterval(ms);
}

void RecoveryCopies::watch(Memo* text) {
    if (m_ended || m_watched.contains(text))
        return;
    auto* page = new Page;
    page->text = text;
    page->path = m_store.copyPath(m_nextPage++);
    page->idle = new QTimer(this);
    page->idle->setSingleShot(true);
    page->idle->setInterval(m_idleDelay);
    page->due = new QTimer(this);
    page->due->setSingleShot(true);
    page->due->setInterval(m_longestWait);
    page->snapshot = text->newSnapshot(this);
    m_watched.insert(text, page);

    // A copy being read carries the edits made meanwhile: it goes on rather than beginning again.
    const auto begin = [page] {
        if (!page->snapshot->running())
            page->snapshot->start();
    };
    connect(page->idle, &QTimer::timeout, this, begin);
    connect(page->due, &QTimer::timeout, this, begin);
    connect(page->snapshot, &DocumentSnapshot::finished, this,
            [this, page](const QStringList& pieces) { snapshotTaken(*page, pieces); });
    page->connections << connect(text, &Memo::changed, this, [this, page] {
        if (page->text->modified())
            changed(*page);
    }) << connect(text, &Memo::modifiedChanged, this, [this, page](bool modified) {
        if (modified)
            changed(*page);
        else
            saved(*page);
    }) << connect(text, &QObject::destroyed, this, [this, text] { forget(text); });
    // A page that starts out changed (File > New) needs its copy too.
    if (text->modified())
        changed(*page);
}

void RecoveryCopies::holdOff(Page& page) {
    page.idle->stop();
    page.due->stop();
    page.snapshot->cancel();
}

void RecoveryCopies::writeCopy(Page& page, QStringList pieces) {
    RecoveryFile::Header header;
    header.path = m_pages.pathOf(*page.text);
    header.untitled = header.path.isEmpty();
    header.encoding = PageFile::encodingName(m_pages.encodingOf(*page.text));
    header.writtenMs = QDateTime::currentMSecsSinceEpoch();
    // Made page text and bytes on the writer's thread: the page never waits for either.
    m_writer->write(page.path, [header, pieces = std::move(pieces)]() mutable {
        return RecoveryFile::encode(header, Memo::toPageText(std::move(pieces)));
    });
    page.hasCopy = true;
    page.current = true;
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
    holdOff(page);
    page.current = true;
    if (page.hasCopy && !m_ended)
        m_writer->remove(page.path);
    page.hasCopy = false;
}

void RecoveryCopies::snapshotTaken(Page& page, const QStringList& pieces) {
    if (m_ended || !page.text->modified())
        return;
    // Edits made while it was read are in it.
    writeCopy(page, pieces);
    holdOff(page);
}

void RecoveryCopies::adopt(Memo* text, const QString& oldCopy) {
    watch(text);
    Page* page = m_watched.value(text);
    if (!page || m_ended)
        return;
    holdOff(*page);
    writeCopy(*page, text->piecesNow());
    m_writer->remove(oldCopy);
}

void RecoveryCopies::writeAllNow() {
    if (m_ended)
        return;
    for (Page* page : std::as_const(m_watched)) {
        if (page->current || !page->text->modified())
            continue;
        holdOff(*page);
        writeCopy(*page, page->text->piecesNow());
    }
    m_writer->drain();
}

void RecoveryCopies::closed(Memo* text) {
    // Closed through the close query: saved, or to be lost on purpose.
    Page* page = m_watched.value(text);
    if (!page)
        return;
    holdOff(*page);
    if (page->hasCopy && !m_ended)
        m_writer->remove(page->path);
    page->hasCopy = false;
    forget(text);
}

void RecoveryCopies::forget(const Memo* text) {
    // A page gone without its close query (the frame went first) leaves its copy.
    Page* page = m_watched.take(text);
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
    for (Page* page : std::as_const(m_watched))
        holdOff(*page);
    m_writer->drain();
    m_store.endSession();
}

void RecoveryCopies::drain() {
    m_writer->drain();
}

int RecoveryCopies::written() const {
    return m_writer->written();
}

bool RecoveryCopies::copying(const Memo* text) const {
    const Page* page = m_watched.value(text);
    return page && page->snapshot->running();
}

QString RecoveryCopies::copyPathOf(const Memo* text) const {
    const Page* page = m_watched.value(text);
    return page ? page->path : QString();
}
