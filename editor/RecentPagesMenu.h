// File > Recent Pages: a submenu of the pages opened or saved last (RecentPages), most recent
// first, each item showing its path (shortened in the middle when long) and opening it when
// chosen. The frame's File menu and every document's show the same one.
#pragma once

#include "RecentPages.h"

#include <QMenu>

class IniFile;

class RecentPagesMenu : public QMenu {
    Q_OBJECT
public:
    explicit RecentPagesMenu(QWidget* parent = nullptr);

    const QStringList& pages() const { return m_recent.pages(); }
    // Each shows the list as it is then; true when it changed.
    void setPages(const QStringList& pages);
    bool add(const QString& path);
    bool remove(const QString& path);
    // The list into ini, as RecentPages writes it.
    void write(IniFile& ini) const { m_recent.write(ini); }

signals:
    void chosen(const QString& path);

private:
    void showPages();

    RecentPages m_recent;
};
