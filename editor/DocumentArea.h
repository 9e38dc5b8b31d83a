// The frame's client area: each document window in a window of its own, where a new one goes,
// which one is active, the list of them in the Windows menu, and their arrangement.
#pragma once

#include <QMdiArea>
#include <optional>

class QMenu;
class TMDIEdit;

class DocumentArea : public QMdiArea {
    Q_OBJECT
public:
    explicit DocumentArea(QWidget* parent = nullptr);

    // The active document window, or the one active last while the frame has lost the focus;
    // nullptr when none is open.
    TMDIEdit* activeDocument() const;
    // In the order they were opened.
    QList<TMDIEdit*> documents() const;

    // A window of the area for doc, closed for good when it closes, not shown yet.
    QMdiSubWindow* addWindow(TMDIEdit* doc);
    // Shows w where a new window goes, and makes it the active one.
    void showNew(QMdiSubWindow* w);
    void activate(TMDIEdit* doc);

    // The documents side by side (vertical) or one above the other, minimised ones left as they
    // are.
    void tile(bool vertical);

    // Lists the documents below the first keep items of menu, the active one checked; choosing
    // one activates it.
    void listIn(QMenu* menu, qsizetype keep);

private:
    QRect newWindowPlace(QMdiSubWindow* w);

    std::optional<QPoint> m_lastNewPlace; // where the last new window was put
};
