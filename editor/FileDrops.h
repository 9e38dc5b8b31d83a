// Files dropped on a widget: the drag is taken as a copy, never a move (a file manager would
// delete a file it believes moved), and only when it carries files; they are handed on once
// the drop is over, since an error box inside the drop would keep the dragging program waiting
// for its end.
#pragma once

#include <QObject>
#include <QStringList>

class QWidget;

class FileDrops : public QObject {
    Q_OBJECT
public:
    // Takes the drops of target, and is its child.
    explicit FileDrops(QWidget* target);

signals:
    void dropped(const QStringList& paths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
