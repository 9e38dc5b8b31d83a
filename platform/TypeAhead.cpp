#include "TypeAhead.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWindow>

#include <memory>
#include <utility>
#include <vector>

// The keys, caught where they reach a window, before it hands them to its focus widget.
class HeldKeys : public QObject {
public:
    HeldKeys() : QObject(QCoreApplication::instance()) {}
    void hold() {
        if (!m_holding)
            QCoreApplication::instance()->installEventFilter(this);
        m_holding = true;
    }
    bool holding() const { return m_holding; }

    // Once the program is back in its event loop; then it goes.
    void deliverLater() {
        QMetaObject::invokeMethod(
            this, [this] { deliver(); }, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) ||
            !watched->isWindowType())
            return false;
        m_keys.push_back({static_cast<QWindow*>(watched),
                          std::unique_ptr<QEvent>(static_cast<QKeyEvent*>(event)->clone())});
        return true;
    }

private:
    void deliver() {
        QCoreApplication::instance()->removeEventFilter(this);
        m_holding = false;
        for (auto& [window, key] : m_keys) {
            QWindow* to = shown(QGuiApplication::focusWindow());
            if (!to)
                to = shown(window.data());
            if (to)
                QCoreApplication::sendEvent(to, key.get());
        }
        deleteLater();
    }

    // A window that is gone (the finished dialog) hands on to the one it stood over.
    static QWindow* shown(QWindow* w) {
        while (w && !w->isVisible())
            w = w->transientParent();
        return w;
    }

    bool m_holding = false;
    std::vector<std::pair<QPointer<QWindow>, std::unique_ptr<QEvent>>> m_keys;
};

TypeAhead::TypeAhead(QDialog& dialog)
    : m_held(new HeldKeys),
      m_owner(dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr) {
    QObject::connect(&dialog, &QDialog::finished, m_held, &HeldKeys::hold);
}

TypeAhead::~TypeAhead() {
    // Asked after the dialog went, the window manager hears it after the dialog's going.
    QWidget* owner = m_owner.data();
    QWidget* modal = QApplication::activeModalWidget();
    if (owner && owner->isVisible() && !owner->isMinimized() &&
        QApplication::activeWindow() != owner && (!modal || modal == owner))
        owner->activateWindow();
    if (m_held->holding())
        m_held->deliverLater();
    else
        delete m_held;
}
