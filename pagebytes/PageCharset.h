// Which of the three encodings a page is in by what it says of itself: the encodings' names, the
// charset labels browsers know for them, and the declaration in a page's first 1024 bytes, found
// as browsers' prescan finds it.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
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
// it declares, when that is one of ours and its label is not overruled; else current, the
// encoding the page has had so far. A page read against its declaration (one declaring UTF-8
// that is not) overrules that declaration's label: its saves keep the encoding it was read in
// until the declaration says something else. *overruling tells whether the encoding is then
// another than the declared one.
Encoding encodingOf(QStringView text, Encoding current, QStringView overruled = {},
                    bool* overruling = nullptr);

} // namespace PageFile
