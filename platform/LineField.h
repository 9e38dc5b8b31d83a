// The one-line edit field of both programs, as the old platform's single-line edit behaved:
// text is never cut (Qt would stop at 32767 characters), and a line break that arrives by
// pasting or dropping is dropped, the lines joined, since a field holds one line. Text that
// the program itself puts in keeps its line breaks: a page's selection must come back whole.
#pragma once

#include <QLineEdit>

class QRect;

class LineField : public QLineEdit {
    Q_OBJECT
public:
    explicit LineField(QWidget* parent = nullptr);

    // The field as the forms make it: with its object name and, unless null, its place.
    static LineField* create(QWidget* parent, const char* name, const QRect& geometry);

    // Keeps the selection (or the caret) when the focus moves to another control, as a list
    // that adds to the field at its selection needs; Qt's field drops it.
    void setKeepsSelection(bool keeps) { m_keepsSelection = keeps; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    class Pasting;
    friend class Pasting;
    class OneLineValidator;

    // The text before the paste or drop under way; null when none is.
    QString m_beforeInsert;
    bool m_inserting = false;
    bool m_keepsSelection = false;
};
