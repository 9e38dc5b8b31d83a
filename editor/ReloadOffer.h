// The offer to read a page again when another program has changed its file: made for the
// active page when a window of the program becomes active, and when another page becomes the
// active one. The page itself decides whether there is anything to offer (TMDIEdit::offerReload).
#pragma once

#include <QObject>

class QMdiArea;
class TMDIMain;

class ReloadOffer : public QObject {
    Q_OBJECT
public:
    // Follows the frame's windows and its page windows in area; a child of frame.
    ReloadOffer(TMDIMain& frame, QMdiArea& area);

private:
    // Once the activation is over: a question shown inside it would take the activation from
    // the window that was just given it.
    void offerSoon();

    TMDIMain& m_frame;
    bool m_due = false;
};
