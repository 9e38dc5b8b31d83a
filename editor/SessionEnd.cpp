#include "SessionEnd.h"

#include "MDIEdit.h"
#include "MDIMain.h"
#include "Memo.h"
#include "Recovery.h"

#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>

namespace {

class SessionManagerRequest final : public SessionEnd::Request {
public:
    explicit SessionManagerRequest(QSessionManager& manager) : m_manager(manager) {}
    bool allowsInteraction() override { return m_manager.allowsInteraction(); }
    void cancel() override { m_manager.cancel(); }
    void release() override { m_manager.release(); }

private:
    QSessionManager& m_manager;
};

QHash<const TMDIEdit*, int> revisionsOf(const TMDIMain& frame) {
    QHash<const TMDIEdit*, int> revisions;
    for (const TMDIEdit* doc : frame.documents())
        revisions.insert(doc, doc->page().revision());
    return revisions;
}

} // namespace

SessionEnd::SessionEnd(TMDIMain& frame, RecoveryCopies* copies, QObject* parent)
    : QObject(parent), m_frame(frame), m_copies(copies) {
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager& manager) {
        SessionManagerRequest request(manager);
        commitData(request);
    });
    qApp->installEventFilter(this);
}

void SessionEnd::commitData(Request& request) {
    m_agreed = false;
    if (!request.allowsInteraction()) {
        if (m_copies)
            m_copies->writeAllNow();
        return;
    }
    if (!m_frame.queryClose()) {
        // Not released: Qt sends the cancel as it ends the questions, and the logout stops.
        request.cancel();
        return;
    }
    m_agreed = true;
    m_revisions = revisionsOf(m_frame);
    request.release();
}

bool SessionEnd::agreed() const {
    return m_agreed && revisionsOf(m_frame) == m_revisions;
}

void SessionEnd::quit() {
    if (!m_frame.isVisible())
        return; // the frame has closed already: the program is ending its own way
    if (agreed()) {
        if (m_copies)
            m_copies->endSession();
    } else if (m_copies) {
        m_copies->writeAllNow();
    } else {
        return; // nowhere to keep the pages: the frame's close asks about them
    }
    m_frame.closeWithoutQuery();
}

bool SessionEnd::eventFilter(QObject* watched, QEvent* event) {
    // Qt turns the session's end into a quit of the application, which would close the frame
    // with its questions. (A filter on the application sees every event: this one test is all
    // it adds to each.)
    if (watched == qApp && event->type() == QEvent::Quit)
        quit();
    return QObject::eventFilter(watched, event);
}
