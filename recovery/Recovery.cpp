#include "Recovery.h"

#include "DocumentSnapshot.h"
#include "Memo.h"
#include "Prompts.h"
#include "RecoveryFile.h"
#include "RecoveryPages.h"
#include "RecoveryStore.h"
#include "RecoveryWriter.h"
#include "SafeFile.h"

#include <QDateTime>
#include <QTimer>

struct RecoveryCopies::Page {
    Memo* text = nullptr;
    int number = 0;
    QString path;     // of the copy, once the store is open
    QString replaces; // a copy of an earlier run, to go once this page's own is on disk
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
    // From the writer's thread to this one; dropped once this object is gone.
    m_writer->setReport([this](const QString& path, const QString& why) {
        QMetaObject::invokeMethod(
            this, [this, path, why] { copyWritten(path, why); }, Qt::QueuedConnection);
    });
    connect(&pages, &RecoveryPages::pageAdded, this, &RecoveryCopies::watch);
    connect(&pages, &RecoveryPages::pageClosed, this, &RecoveryCopies::closed);
    connect(&pages, &RecoveryPages::closingAgreed, this, &RecoveryCopies::endSession);
    connect(&pages, &RecoveryPages::aboutToWrite, this, [this](Memo* text, const QString& path) {
        if (Page* page = m_watched.value(text))
            beforeWrite(*page, path);
    });
    storeReady();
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
    page->number = m_nextPage++;
    if (m_store.isOpen())
        page->path = m_store.copyPath(page->number);
    page->idle = new QTimer(this);
    page->idle->setSingleShot(true);
    page->idle->setInterval(m_idleDelay);
    page->due = new QTimer(this);
    page->due->setSingleShot(true);
    page->due->setInterval(m_longestWait);
    page->snapshot = text->newSnapshot(this);
    m_watched.insert(text, page);

    // A copy being read carries the edits made meanwhile: it goes on rather than beginning again.
    // Without a folder to write it in, the copy waits for the next try.
    const auto begin = [this, page] {
        if (!storeReady()) {
            page->due->start();
            return;
        }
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
    header.lfBreaks = m_pages.lineBreakOf(*page.text) == PageFile::LineBreak::Lf;
    header.overruledLabel = m_pages.overruledOf(*page.text);
    header.writtenMs = QDateTime::currentMSecsSinceEpoch();
    // Made page text and bytes on the writer's thread: the page never waits for either.
    m_writer->write(
        page.path,
        [header, pieces = std::move(pieces)]() mutable {
            return RecoveryFile::encode(header, Memo::toPageText(std::move(pieces)));
        },
        page.replaces);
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
    if (!page.replaces.isEmpty() && !m_ended)
        m_writer->remove(page.replaces);
    page.replaces.clear();
}

void RecoveryCopies::snapshotTaken(Page& page, const QStringList& pieces) {
    if (m_ended || !page.text->modified() || !storeReady())
        return;
    // Edits made while it was read are in it.
    writeCopy(page, pieces);
    holdOff(page);
}

void RecoveryCopies::adopt(Memo* text, const QString& oldCopy) {
    watch(text);
    Page* page = m_watched.value(text);
    if (!page || m_ended || !storeReady())
        return;
    holdOff(*page);
    // The old copy goes only once the new one is on disk.
    page->replaces = oldCopy;
    writeCopy(*page, text->piecesNow());
}

void RecoveryCopies::beforeWrite(Page& page, const QString& path) {
    // Written in place, the file is neither old nor new while the save runs: the page itself
    // must be safe before it begins.
    if (m_ended || page.current || !page.text->modified() || !SafeFile::writesInPlace(path) ||
        !storeReady())
        return;
    holdOff(page);
    writeCopy(page, page.text->piecesNow());
    m_writer->drain();
}

bool RecoveryCopies::storeReady() {
    if (m_store.isOpen())
        return true;
    QString why;
    if (!m_store.open(&why)) {
        setProblem(why);
        return false;
    }
    for (Page* page : std::as_const(m_watched))
        page->path = m_store.copyPath(page->number);
    setProblem(QString());
    return true;
}

void RecoveryCopies::copyWritten(const QString& path, const QString& why) {
    setProblem(why);
    for (Page* page : std::as_const(m_watched)) {
        if (page->path != path)
            continue;
        if (why.isEmpty()) {
            page->replaces.clear(); // gone with the write
        } else if (!m_ended && page->text->modified()) {
            // Tried again a while later, changed or not.
            page->current = false;
            if (!page->due->isActive())
                page->due->start();
        }
    }
}

void RecoveryCopies::setProblem(const QString& why) {
    if (why == m_problem)
        return;
    m_problem = why;
    emit problemChanged(why);
    if (why.isEmpty() || m_told)
        return;
    m_told = true;
    qWarning("Kedo: no recovery copies: %s", qPrintable(why));
    // Told from the event loop, not from inside whatever found it.
    QTimer::singleShot(0, this, [why] {
        Prompts::get().message(
            QStringLiteral("Kedo cannot keep recovery copies of the changed pages (%1).\n\n"
                           "Until it can, what was typed since a page was last saved is lost "
                           "if Kedo is ended or crashes. Kedo keeps trying; meanwhile the "
                           "status line says \"No recovery copies\".")
                .arg(why));
    });
}

void RecoveryCopies::writeAllNow() {
    if (m_ended || !storeReady())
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
    if (!page->replaces.isEmpty() && !m_ended)
        m_writer->remove(page->replaces);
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
