// What recovery copies need of the editor, which implements it: the pages open now and a word
// as each one is added, or let go through its close query (saved, or closed unsaved on
// purpose), and when Exit has been agreed; what each page is (its file, the encoding it has
// had); and the opening of a recovered page. A page is known by its text control.
#pragma once

#include "LineBreak.h"
#include "PageCharset.h"

#include <QList>
#include <QObject>
#include <QString>

class Memo;
class QWidget;

class RecoveryPages : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QList<Memo*> pages() const = 0;
    // The full path of page's file, empty for a page never saved; the encoding it was read or
    // last written in.
    virtual QString pathOf(const Memo& page) const = 0;
    virtual PageFile::Encoding encodingOf(const Memo& page) const = 0;
    // The line breaks its saves write, and the declaration label they pass over (a page
    // declaring UTF-8 that was read as windows-1252), both to be as they were when recovered.
    virtual PageFile::LineBreak lineBreakOf(const Memo& page) const = 0;
    virtual QString overruledOf(const Memo& page) const = 0;

    // Opens a page from its recovery copy: text as it was, a changed page, with its path (empty
    // for a page never saved), the encoding, line breaks and overruled declaration it had.
    // Returns its text control.
    virtual Memo& openRecovered(const QString& text, const QString& path,
                                PageFile::Encoding encoding, PageFile::LineBreak lineBreak,
                                const QString& overruled) = 0;
    // The window the recovery offer stands over.
    virtual QWidget* window() const = 0;

signals:
    void pageAdded(Memo* page);
    void pageClosed(Memo* page);
    // page is about to be written to its file, at the path given.
    void aboutToWrite(Memo* page, const QString& path);
    void closingAgreed();
};
