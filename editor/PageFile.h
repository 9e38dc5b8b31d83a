// A page's bytes: reading a file into page text and writing page text back. Page text has
// CR LF line breaks; on the way in a lone CR or LF becomes CR LF, and nothing else changes.
// A page's encoding is the charset it declares in its first 1024 bytes, found as browsers'
// prescan finds it, when that is UTF-8, ISO-8859-1 or windows-1252; otherwise valid UTF-8
// with at least one character outside ASCII is UTF-8 and anything else windows-1252 (the five
// bytes windows-1252 leaves undefined are kept as U+0081, U+008D, U+008F, U+0090, U+009D).
// A UTF-8 byte-order mark decides UTF-8 before any declaration, as it does for browsers.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

namespace PageFile {

enum class Encoding { Utf8, Latin1, Windows1252 };

// "UTF-8", "ISO-8859-1", "windows-1252".
QString encodingName(Encoding encoding);

// The encoding a charset label names: the labels browsers know for our three encodings, letter
// case and surrounding blanks aside ("utf8", "latin1", "iso_8859-1", "cp1252" ...); ASCII's
// labels name windows-1252, as browsers read them. Nothing for any other label.
std::optional<Encoding> encodingForLabel(QStringView label);

// How much of a page's beginning holds its declaration: browsers prescan 1024 bytes.
constexpr qsizetype kPrescanBytes = 1024;

// The first charset declaration of a page's beginning: <meta charset=...>, or <meta
// http-equiv="Content-Type" content="...; charset=...">, outside comments.
struct Declaration {
    bool found = false;               // a declaration names a charset
    std::optional<Encoding> encoding; // which is one of ours
    qsizetype labelStart = 0;         // where the charset's label stands in the text
    qsizetype labelLength = 0;
};
Declaration findDeclaration(QByteArrayView head);
Declaration findDeclaration(QStringView head);

// How many of text's first characters fill the first kPrescanBytes bytes of the file when
// text is written in encoding.
qsizetype prescanLength(QStringView text, Encoding encoding);

// The encoding a save writes text in: UTF-8 when it starts with a byte-order mark; else the one
// it declares, when that is one of ours; else current, the encoding the page has had so far.
Encoding encodingOf(QStringView text, Encoding current);

struct Page {
    QString text;
    Encoding encoding = Encoding::Windows1252;
};

// Reads a page. Raises EFOpenError for what is no page we can keep byte for byte: a folder or
// other non-file, an unreadable file, NUL bytes, a declared UTF-8 that is not UTF-8, and the
// characters the text control cannot hold.
Page read(const QString& path);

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

// Writes the page, which must hold only characters encoding can write, to path through
// SafeFile, each U+2029 as CR LF: raises EFCreateError, EWriteError, or EConvertError at a
// character encoding cannot write, and the old file then stays whole.
void write(const QString& path, const Pieces& page, Encoding encoding);

// The UTF-16 code units that Qt's text control turns into line breaks of its own: a page
// holding one would silently change at its next save.
bool controlCannotHold(char16_t c);

} // namespace PageFile
