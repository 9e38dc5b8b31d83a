// TPrefDlg, the Viewers dialog: the paths of the browser, the graphics editor and the graphics
// viewer, and the hints of their tool buttons, one page each. The caller hands it the values,
// shows the dialog and takes the values back after OK.
#pragma once

#include "Preferences.h"

#include <QDialog>
#include <QString>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

// What a Browse click leaves in its page's path and hint edits. path, hint: the edits before
// the click; field: the path the dialog was opened with; chosen: the file confirmed in the file
// dialog, nullopt when it was cancelled; endOnCancel: a cancelled dialog ends the click at once
// (the Browser page) instead of going on to the hint rule.
struct BrowseResult {
    QString path;
    QString hint;
};
BrowseResult ApplyBrowse(const QString& path, const QString& hint, const QString& field,
                         const std::optional<QString>& chosen, bool endOnCancel);

class TPrefDlg : public QDialog {
    Q_OBJECT
public:
    explicit TPrefDlg(QWidget* owner = nullptr);

    QTabWidget* tbFiles = nullptr;
    QLineEdit* txtBrowser = nullptr;
    QLineEdit* txtBrowserHint = nullptr;
    QPushButton* cmdBrowse = nullptr;
    QLineEdit* txtGraphic = nullptr;
    QLineEdit* txtGraphicHint = nullptr;
    QPushButton* bGBrowse = nullptr;
    QLineEdit* txtViewer = nullptr;
    QLineEdit* txtViewerHint = nullptr;
    QPushButton* cmdViewer = nullptr;
    QLabel* iMan = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;

    // The six fields: the values the dialog was opened with, and after OK the six edits.
    // Setting them also shows them in the edits.
    const Preferences& preferences() const { return m_values; }
    void setPreferences(const Preferences& values);

public slots:
    void OKBtnClick();
    void cmdBrowseClick();
    void bGBrowseClick();
    void cmdViewerClick();
    void txtBrowserHintEnter();
    void txtGraphicHintEnter();
    void txtViewerHintEnter();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void browse(const QString& title, QLineEdit* path, QLineEdit* hint, const QString& field,
                bool endOnCancel);
    static void defaultHint(QLineEdit* hint, const QLineEdit* path);

    Preferences m_values;
};
