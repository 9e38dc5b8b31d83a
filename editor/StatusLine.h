// The frame's status line for the active page: where the caret stands, how much is selected,
// the encoding and the line breaks the next save writes, and whether the page is changed; and,
// for the whole program, that no recovery copies can be kept while that is so.
//
// Lines and columns are those of the page's text, not of its wrapped display, counted from 1.
// The column and the selection's length count page positions, as everything else in the editor
// does: a tab is one, a character outside the Basic Multilingual Plane (a surrogate pair) two,
// and a line break inside a selection two (CR LF), so a selection within one line is as long as
// the difference of its two columns. Every figure comes from the text control's lines (a line's
// number, the caret's place in it), never from reading the page, so a keystroke costs the same
// in a page of any size.
#pragma once

#include <QPointer>
#include <QStatusBar>
#include <vector>

class TMDIEdit;

class StatusLine : public QStatusBar {
    Q_OBJECT
public:
    explicit StatusLine(QWidget* parent = nullptr);

    // Shows doc's figures from now on, following its changes; nullptr leaves the line empty.
    void setDocument(TMDIEdit* doc);
    TMDIEdit* document() const { return m_doc; }

    // Shows "No recovery copies", with why as its tip, while why is not empty.
    void setRecoveryProblem(const QString& why);

private:
    void showCaret();
    void showEncoding();
    void showChanged();
    void forget();

    // Each shows its text as its accessible name.
    QWidget* lblCaret = nullptr;
    QWidget* lblSelection = nullptr;
    QWidget* lblEncoding = nullptr;
    QWidget* lblLineBreak = nullptr;
    QWidget* lblChanged = nullptr;
    QWidget* lblRecovery = nullptr;
    QPointer<TMDIEdit> m_doc;
    std::vector<QMetaObject::Connection> m_followed;
};
