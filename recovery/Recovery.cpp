#include "Recovery.h"

#include "Child.h"
#include "DocumentSnapshot.h"
#include "Main.h"
#include "Memo.h"
#include "PageFile.h"
#include "Prompts.h"
#include "RecoveryFile.h"
#include "RecoveryStore.h"
#include "RecoveryWriter.h"
#include "SafeFile.h"
#include "StatusLine.h"

#include <QDateTime>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>

struct RecoveryCopies::Page {
    TMDIEdit* doc = nullptr;
    QTextDocument* text = nullptr;
    int number = 0;
    QString path;     // of the copy, once the store is open
    QString replaces; // a copy of an earlier run, to go once this page's own is on disk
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
    h.lfBreaks = doc->pageLineBreak() == PageFile::LineBreak::Lf;
    h.overruledLabel = doc->overruledDeclaration();
    h.writtenMs = QDateTime::currentMSecsSinceEpoch();
    return h;
}

} // namespace

RecoveryCopies::RecoveryCopies(TMDIMain& frame, RecoveryStore& store, QObject* parent)
    : QObject(parent), m_frame(frame), m_store(store),
      m_writer(std::make_unique<RecoveryWriter>(store)) {
    // From the writer's thread to this one; dropped once this object is gone.
    m_writer->setReport([this](const QString& path, const QString& why) {
        QMetaObject::invokeMethod(
            this, [this, path, why] { copyWritten(path, why); }, Qt::QueuedConnection);
    });
    connect(&frame, &TMDIMain::documentAdded, this, &RecoveryCopies::watch);
    connect(&frame, &TMDIMain::closingAgreed, this, &RecoveryCopies::endSession);
    storeReady();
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
    page->number = m_nextPage++;
    if (m_store.isOpen())
        page->path = m_store.copyPath(page->number);
    page->idle = new QTimer(this);
    page->idle->setSingleShot(true);
    page->idle->setInterval(m_idleDelay);
    page->due = new QTimer(this);
    page->due->setSingleShot(true);
    page->due->setInterval(m_longestWait);
    page->snapshot = new DocumentSnapshot(page->text, this);
    m_pages.insert(doc, page);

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
                      << connect(doc, &TMDIEdit::aboutToWrite, this,
                                 [this, page] { beforeWrite(*page); })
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
    if (!page.replaces.isEmpty() && !m_ended)
        m_writer->remove(page.replaces);
    page.replaces.clear();
}

void RecoveryCopies::snapshotTaken(Page& page, const QStringList& pieces) {
    if (m_ended || !page.text->isModified() || !storeReady())
        return;
    m_writer->write(page.path, headerOf(page.doc), pieces, page.replaces);
    page.hasCopy = true;
    // Edits made while it was read are in it.
    page.current = true;
    page.idle->stop();
    page.due->stop();
}

void RecoveryCopies::adopt(TMDIEdit* doc, const QString& oldCopy) {
    watch(doc);
    Page* page = m_pages.value(doc);
    if (!page || m_ended || !storeReady())
        return;
    page->idle->stop();
    page->due->stop();
    page->snapshot->cancel();
    // The old copy goes only once the new one is on disk.
    page->replaces = oldCopy;
    m_writer->write(page->path, headerOf(doc), {page->text->toRawText()}, oldCopy);
    page->hasCopy = true;
    page->current = true;
}

void RecoveryCopies::copyNow(Page& page) {
    page.idle->stop();
    page.due->stop();
    page.snapshot->cancel();
    m_writer->write(page.path, headerOf(page.doc), DocumentSnapshot::takeNow(page.text),
                    page.replaces);
    page.hasCopy = true;
    page.current = true;
}

void RecoveryCopies::writeAllNow() {
    if (m_ended || !storeReady())
        return;
    for (Page* page : std::as_const(m_pages)) {
        if (page->current || !page->text->isModified())
            continue;
        copyNow(*page);
    }
    m_writer->drain();
}

void RecoveryCopies::beforeWrite(Page& page) {
    // Written in place, the file is neither old nor new while the save runs: the page itself
    // must be safe before it begins.
    if (m_ended || page.current || !page.text->isModified() ||
        !SafeFile::writesInPlace(page.doc->filePath()) || !storeReady())
        return;
    copyNow(page);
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
    for (Page* page : std::as_const(m_pages))
        page->path = m_store.copyPath(page->number);
    setProblem(QString());
    return true;
}

void RecoveryCopies::copyWritten(const QString& path, const QString& why) {
    setProblem(why);
    for (Page* page : std::as_const(m_pages)) {
        if (page->path != path)
            continue;
        if (why.isEmpty()) {
            page->replaces.clear(); // gone with the write
        } else if (!m_ended && page->text->isModified()) {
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
    if (auto* line = qobject_cast<StatusLine*>(m_frame.statusBar()))
        line->setRecoveryProblem(why);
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
    if (!page->replaces.isEmpty() && !m_ended)
        m_writer->remove(page->replaces);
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
