// The text control of a page. Everything that reaches it from outside the keyboard (paste by
// key, menu or middle button, and drops) comes as MIME data, and the page takes only its plain
// text. Qt 6.4's own text control reads the first of the data's formats without looking
// whether there is one, and an X clipboard that nobody holds hands it data of no format at all:
// a paste on a fresh session would end the program. Later work on the page's control (line
// numbers, colouring) belongs here too.
#pragma once

#include <QPlainTextEdit>

class QMimeData;

class PageEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit PageEdit(QWidget* parent = nullptr);

    // Whether source carries plain text (a format text/plain, with or without a charset).
    // Data of no format, an image, a file list or rich text alone carry none.
    static bool hasPlainText(const QMimeData* source);
    // The text a paste or drop of source puts into the page; empty when it carries none.
    static QString plainText(const QMimeData* source);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
