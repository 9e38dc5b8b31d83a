// PageFileState: what a document window knows of its page's file, and how it reads and writes
// it. The encoding and line breaks the page was read or last written in, the declaration it
// was read against, the file's state on disk; the save's encoding question and the offer to
// read a changed file again are asked here, in the page's own words. The window keeps the
// file's path and its caption and hands them in.
#pragma once

#include "PageFile.h"
#include "PageOnDisk.h"
#include "SavePlan.h"

#include <QObject>
#include <QString>
#include <optional>

class Memo;

class PageFileState : public QObject {
    Q_OBJECT
public:
    PageFileState(Memo& page, QObject* parent);

    // Takes a file just read into the page: its text, unchanged, caret at the start, and its
    // encoding, line breaks and file state. A page read against its UTF-8 declaration is
    // told of under caption.
    void take(PageFile::Page file, const QString& caption);
    // Starts the page from its recovery copy: text, a changed page, the file at path (none when
    // empty) asked about from now on.
    void startRecovered(const QString& text, const QString& path, PageFile::Encoding encoding,
                        PageFile::LineBreak lineBreak, const QString& overruled);

    // The name of the encoding the next save writes, read from the page's beginning.
    QString encodingName() const;
    // The same with a word when the page is written against what it declares.
    QString encodingShown() const;
    QString lineBreakName() const { return PageFile::lineBreakName(m_lineBreak); }
    PageFile::Encoding encoding() const { return m_encoding; }
    PageFile::LineBreak lineBreak() const { return m_lineBreak; }
    QString overruled() const { return m_overruled; }

    // The Save As dialog, opened at path: the name chosen, or none when cancelled.
    static std::optional<QString> chooseName(const QString& path);
    // Save to the page's file at path, asking first when another program has been at it. False
    // when nothing was written (the user cancelled); raises EFCreateError or EWriteError,
    // leaving the file whole.
    bool save(const QString& path, const QString& caption);
    // Settles the encoding the save writes (PageFile::planSave): asks when the page holds
    // characters that encoding cannot write (SaveQuestion), and makes the answer an edit of the
    // page. False when the user cancelled.
    bool settleEncoding(PageFile::Encoding& encoding, const QString& caption);
    void write(PageFile::Encoding encoding, const PageOnDisk::SaveTo& to);

    // Whether the unchanged page is to be read again from path, which another program has
    // changed since (asked once for each change, and once at a time).
    bool offerReload(const QString& path, const QString& caption);

signals:
    // The page is about to be written to path.
    void aboutToWrite(const QString& path);
    // The page was written.
    void written();

private:
    // The encoding the page's beginning declares, or the one it has had.
    PageFile::Encoding declaredEncoding(bool* overruling = nullptr) const;
    // The page as it stands, read straight from the text control.
    PageFile::Pieces pagePieces() const;
    PageFile::PageReading pageReading() const;

    Memo& m_page;
    // The encoding the page was read or last written in; a new page is windows-1252 until it
    // declares another.
    PageFile::Encoding m_encoding = PageFile::Encoding::Windows1252;
    // The line breaks a save writes, and the declaration label the page was read against.
    PageFile::LineBreak m_lineBreak = PageFile::LineBreak::CrLf;
    QString m_overruled;
    // The file the page was read from or last written to.
    PageOnDisk m_disk;
    bool m_offeringReload = false;
};
