// Work that must wait until a top-level window stands on the screen as the desktop shows it:
// a frame shown maximised only learns its size when the window manager has placed it, and a
// document window opened before then would be laid out for the size the frame had asked for.
// The tasks run in the order they were given, each after the one before it has ended, even
// when one of them runs a dialog of its own.
#pragma once

#include <QObject>
#include <deque>
#include <functional>

class QWidget;
class QWindow;

class WhenShown : public QObject {
    Q_OBJECT
public:
    // Watches window, a top-level widget, shown or still to be shown.
    explicit WhenShown(QWidget& window, QObject* parent = nullptr);

    // Runs task once the window has been shown, with its place and size from the desktop; at
    // once when it has and no task before it is still waiting or running.
    void then(std::function<void()> task);

    bool shown() const { return m_shown; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QWindow* window);
    void runWaiting();

    QWidget& m_widget;
    QWindow* m_window = nullptr;
    bool m_shown = false;
    bool m_running = false;
    std::deque<std::function<void()>> m_waiting;
};
