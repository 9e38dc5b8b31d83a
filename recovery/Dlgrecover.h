// TRecoverDlg: the pages a run that did not end normally left copies of, offered at the next
// start. Each is listed with its path (or "Untitled"), when its copy was made and its size,
// checked to be recovered; a copy that cannot be read is named, with why, and left unchecked.
// Recover opens the checked pages, Discard deletes their copies, Close keeps every copy for the
// next start.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <QList>
#include <QString>

class QLabel;
class QPushButton;
class QTreeWidget;

struct RecoveryEntry {
    QString page;      // the page's path, "Untitled", or for a damaged copy the copy's file
    QDateTime written; // when the copy was made
    qint64 size = 0;   // characters of a good copy, bytes of a damaged one's file
    QString problem;   // why a damaged copy cannot be recovered; empty for a good one
};

class TRecoverDlg : public QDialog {
    Q_OBJECT
public:
    enum class Choice { Keep, Recover, Discard };

    explicit TRecoverDlg(QWidget* owner = nullptr);

    void setEntries(const QList<RecoveryEntry>& entries);
    // The entries checked, by their index, in order.
    QList<int> chosen() const;
    // What the dialog was closed with; Keep unless Recover or Discard.
    Choice choice() const { return m_choice; }

private:
    void updateButtons();

    QLabel* lblIntro = nullptr;
    QTreeWidget* listCopies = nullptr;
    QPushButton* cmdRecover = nullptr;
    QPushButton* cmdDiscard = nullptr;
    QPushButton* cmdClose = nullptr;
    QList<RecoveryEntry> m_entries;
    Choice m_choice = Choice::Keep;
};
