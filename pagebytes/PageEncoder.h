// Page text into the bytes of our three encodings: which characters each can write, numeric
// character references for those it cannot, quick scans of a whole page for them, and the
// encoder that writes a page a block at a time; and, from the same windows-1252 table, that
// encoding's bytes back into text.
#pragma once

#include "LineBreak.h"
#include "PageCharset.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <functional>

class SafeFile;

namespace PageFile {

// The characters of text that encoding cannot write (for UTF-8: unpaired surrogates); a
// surrogate pair counts as one character.
struct Unencodable {
    qsizetype count = 0;
    qsizetype first = -1; // position of the first
    qsizetype end = 0;    // position after the last
    char32_t firstChar = 0;
};
Unencodable findUnencodable(QStringView text, Encoding encoding);

// text with every character that encoding cannot write as a decimal numeric character
// reference ("&#8364;"), one per code point.
QString withReferences(QStringView text, Encoding encoding);

// A page given in pieces: called with take, it gives take the page's pieces in order, each
// line break as U+2029 (as the text control holds it; Memo::readPieces) or as CR LF.
using Pieces = std::function<void(const std::function<void(QStringView)>& take)>;

// Whether encoding can write every character of the page (findUnencodable says which, in page
// text).
bool canWriteAll(const Pieces& page, Encoding encoding);

// Whether encoding can surely write each of the characters given, taken one by one: a quick
// first look over text that holds every character of a page and perhaps more
// (Memo::readStore). A surrogate counts as one it cannot, paired or not: two halves that
// meet in that text need not meet in the page.
bool surelyWritable(const Pieces& characters, Encoding encoding);

// Encodes the page into file a block at a time, so that a large page is never held a second
// time as one block of bytes; each line break (U+2029, or CR LF in page text) becomes
// lineBreak. Raises EConvertError at a character encoding cannot write.
void encode(const Pieces& page, Encoding encoding, LineBreak lineBreak, SafeFile& file);

// windows-1252's bytes as text; the five bytes it leaves undefined stand for themselves.
QString fromWindows1252(QByteArrayView bytes);

} // namespace PageFile
