// A page's bytes: reading a file into page text and writing page text back. Page text has
// CR LF line breaks; on the way in a lone CR or LF becomes CR LF, and nothing else changes.
// A page's encoding is the charset it declares in its first 1024 bytes, found as browsers'
// prescan finds it, when that is UTF-8, ISO-8859-1 or windows-1252; otherwise valid UTF-8
// with at least one character outside ASCII is UTF-8 and anything else windows-1252 (the five
// bytes windows-1252 leaves undefined are kept as U+0081, U+008D, U+008F, U+0090, U+009D).
// A UTF-8 byte-order mark decides UTF-8 before any declaration, as it does for browsers.
// The encodings themselves and the declaration's prescan are PageCharset's; what each encoding
// can write, and the encoder, PageEncoder's.
#pragma once

#include "PageCharset.h"
#include "PageEncoder.h"

#include <QString>

namespace PageFile {

struct Page {
    QString text;
    Encoding encoding = Encoding::Windows1252;
};

// Reads a page. Raises EFOpenError for what is no page we can keep byte for byte: a folder or
// other non-file, an unreadable file, NUL bytes, a declared UTF-8 that is not UTF-8, and the
// characters the text control cannot hold.
Page read(const QString& path);

// Writes the page, which must hold only characters encoding can write, to path through
// SafeFile, each U+2029 as CR LF: raises EFCreateError, EWriteError, or EConvertError at a
// character encoding cannot write, and the old file then stays whole.
void write(const QString& path, const Pieces& page, Encoding encoding);

// The UTF-16 code units that Qt's text control turns into line breaks of its own: a page
// holding one would silently change at its next save.
bool controlCannotHold(char16_t c);

} // namespace PageFile
