// The end of the desktop session. Before a logout the session manager asks the program to save
// its work (Qt's commitDataRequest): each changed page then asks, as File > Exit does, whether
// to save it, and a Cancel asks the session manager to cancel the logout. When the session then
// ends the program (Qt's quit), it ends without asking again, and the pages answered No go with
// it. A session manager that allows no questions gets recovery copies of the changed pages
// instead, which the next start offers; and so does a quit that comes without the questions
// answered, or after a page changed since.
#pragma once

#include <QHash>
#include <QObject>

class QSessionManager;
class RecoveryCopies;
class TMDIEdit;
class TMDIMain;

class SessionEnd : public QObject {
    Q_OBJECT
public:
    // What is asked of the session manager: QSessionManager's calls.
    class Request {
    public:
        virtual ~Request() = default;
        // May the program ask the user now? Waits for the session manager's leave.
        virtual bool allowsInteraction() = 0;
        // Asks the session manager to cancel the logout.
        virtual void cancel() = 0;
        // Done asking.
        virtual void release() = 0;
    };

    // Answers for frame, keeping copies through copies (none: no recovery copies). Listens to
    // the application's requests from now on.
    SessionEnd(TMDIMain& frame, RecoveryCopies* copies, QObject* parent = nullptr);

    void commitData(Request& request);
    // The session ends the program.
    void quit();
    // Every page's question was answered, and nothing has changed since.
    bool agreed() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TMDIMain& m_frame;
    RecoveryCopies* m_copies;
    bool m_agreed = false;
    // The pages and their documents' revisions when the questions were answered.
    QHash<const TMDIEdit*, int> m_revisions;
};
