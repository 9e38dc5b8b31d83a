// A page's bytes: reading a file into page text and writing page text back. The text read keeps
// the file's line breaks (the text control takes CR LF, lone CR and lone LF alike, and counts
// each as CR LF); a save writes LF breaks for a file whose breaks were all LF, CR LF for any
// other, and nothing else changes.
// A page's encoding is the charset it declares in its first 1024 bytes, found as browsers'
// prescan finds it, when that is UTF-8, ISO-8859-1 or windows-1252; otherwise valid UTF-8
// with at least one character outside ASCII is UTF-8 and anything else windows-1252 (the five
// bytes windows-1252 leaves undefined are kept as U+0081, U+008D, U+008F, U+0090, U+009D).
// A page that declares UTF-8 but is not UTF-8 is read as windows-1252, every byte kept, and
// written so while that declaration stands. A UTF-8 byte-order mark decides UTF-8 before any
// declaration, as it does for browsers.
// The encodings themselves and the declaration's prescan are PageCharset's; what each encoding
// can write, and the encoder, PageEncoder's.
#pragma once

#include "FileIdentity.h"
#include "LineBreak.h"
#include "PageCharset.h"
#include "PageEncoder.h"

#include <QString>

namespace PageFile {

struct Page {
    QString text; // line breaks as the file has them
    Encoding encoding = Encoding::Windows1252;
    LineBreak lineBreak = LineBreak::CrLf;
    // For a page declaring UTF-8 that is not UTF-8: the label of that declaration, which its
    // saves pass over while it stands (encodingOf), and the line (from 1) where UTF-8 ends.
    QString overruledLabel;
    qsizetype notUtf8Line = 0;
    // The file the bytes were read from.
    FileIdentity identity;
};

// Reads a page. Raises EFOpenError for what is no page we can keep byte for byte: a folder or
// other non-file, an unreadable file, NUL bytes, and the characters the text control cannot
// hold.
Page read(const QString& path);

// Writes the page, which must hold only characters encoding can write, to path through
// SafeFile, each line break as lineBreak: raises EFCreateError, EWriteError, or EConvertError
// at a character encoding cannot write, and the old file then stays whole. With replaceLink, a
// symbolic link at path is removed first and never followed. Returns the identity of the file
// written.
FileIdentity write(const QString& path, const Pieces& page, Encoding encoding, LineBreak lineBreak,
                   bool replaceLink = false);

// The UTF-16 code units that Qt's text control turns into line breaks of its own: a page
// holding one would silently change at its next save.
bool controlCannotHold(char16_t c);

} // namespace PageFile
