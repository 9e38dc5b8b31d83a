#include "ReloadOffer.h"

#include "MDIEdit.h"
#include "MDIMain.h"

#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

ReloadOffer::ReloadOffer(TMDIMain& frame, QMdiArea& area) : QObject(&frame), m_frame(frame) {
    connect(qApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    offerSoon();
            });
    connect(&area, &QMdiArea::subWindowActivated, this, [this] { offerSoon(); });
}

void ReloadOffer::offerSoon() {
    if (m_due)
        return;
    m_due = true;
    QTimer::singleShot(0, this, [this] {
        m_due = false;
        // Not while a modal window (a dialog, a question) has the program: the page is not
        // what the user is looking at.
        if (QGuiApplication::modalWindow())
            return;
        if (TMDIEdit* doc = m_frame.activeDocument())
            doc->offerReload();
    });
}
