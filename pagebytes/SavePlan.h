// What a save of a page will write: the encoding (the one the page declares at that moment, else
// the one it had), and when the page holds characters that encoding cannot write, which they
// are and what each way out makes of the page: saved as UTF-8, its declaration saying so, or
// those characters written as numeric character references. The editor asks the user which;
// the answer is an edit of the page, so that what is written is what the page shows.
#pragma once

#include "PageEncoder.h"

#include <QString>
#include <QStringView>
#include <functional>
#include <optional>

namespace PageFile {

// How many of a page's first characters decide the encoding a save writes (encodingOf): those
// that fill the prescan's bytes, and no character is written in less than a byte. A change
// further on cannot change the encoding.
constexpr qsizetype kEncodingHead = kPrescanBytes;

// The page as a save reads it, the cheap ways first.
struct PageReading {
    QString head;  // at least the first kEncodingHead characters, or the whole page
    Pieces pieces; // the whole page (Memo::readPieces)
    Pieces store;  // a quick first look at the characters it may hold (Memo::readStore), or none
    std::function<QString()> text; // the whole page, CR LF; made only when something is amiss
};

// One change of the page: the length characters at from become text. moved(pos) is where a
// position of the page stands after it (one inside the changed characters: where its part of
// them ends up).
struct PlannedEdit {
    qsizetype from = 0;
    qsizetype length = 0;
    QString text;
    std::function<qsizetype(qsizetype)> moved;
};

struct SavePlan {
    Encoding encoding = Encoding::Windows1252;
    // The characters encoding cannot write; count 0 when the page can be written as it stands.
    Unencodable unencodable;
    // Whether the page declares a charset (which Save as UTF-8 changes).
    bool declares = false;
    // Save as UTF-8, offered unless the page is UTF-8 already: the edit of its declaration, when
    // it has one, before the page is written as UTF-8.
    bool offersUtf8 = false;
    std::optional<PlannedEdit> utf8Declaration;
    // Write references: the characters from the first to the last that encoding cannot write,
    // each of them a reference.
    PlannedEdit references;
};

// had: the encoding the page was read or last written in.
// overruled: the declaration label the page's saves pass over (Page::overruledLabel).
SavePlan planSave(const PageReading& page, Encoding had, QStringView overruled = {});

} // namespace PageFile
