// MarkupStructure: what stands where in a page as the user types: the kind of place a position
// is in (text, a tag, a comment, a script's content), the elements open there, the tag at a
// position and the tag it pairs with. It follows a browser's reading of the page: void
// elements never open, a <p> or an <li> ends where the standard ends it unclosed, a script's
// or a style's content and comments hold no tags, a tag the page ends inside opens nothing.
//
// A page of megabytes is not read whole for one key: each answer reads a stretch of the page
// around the position, first kFirstLook characters back (4 K: what most answers need), and
// when that does not hold what the answer needs (the element open there, the start tag an end
// tag pairs with, the end tag a start tag pairs with, the start of the comment or script the
// position lies in), sixteen times as many, then kFarthestLook characters (1 M), never more,
// back or ahead. A stretch read from
// the middle of a page is taken for text from the first ">" in it; passing a comment's end, or a
// script's or a style's end tag, the reading starts again there. An end tag whose element opened
// before the stretch is taken to end it, and the elements opened inside it with it, as the page's
// author meant.
#pragma once

#include "HtmlTokens.h"
#include "PageSource.h"

#include <QString>
#include <optional>
#include <vector>

// A stretch of a page.
struct PageWindow {
    QString text;
    int base = 0; // the page position of text[0]

    QStringView view() const { return text; }
    // A token of the stretch with page positions.
    HtmlToken onPage(HtmlToken t) const;
};

struct OpenElement {
    QString name;      // as the page writes it
    int tagStart = 0;  // the page position of its start tag's "<"
    int nameStart = 0; // and of its name
};

class MarkupStructure {
public:
    static constexpr int kFirstLook = 4 * 1024;
    static constexpr int kFarthestLook = 1024 * 1024;
    // The stretch read after one of look characters did not do.
    static constexpr int nextLook(int look) {
        return look * 16 < kFarthestLook ? look * 16 : kFarthestLook;
    }
    // How far past a position the reading goes to see the rest of the tag it lies in.
    static constexpr int kTagAhead = 2048;

    struct Place {
        enum Kind { Text, StartTag, EndTag, Comment, Declaration, RawText };
        Kind kind = Text;
        PageWindow window;
        int pos = 0;     // the position, in the window
        HtmlToken token; // the token holding it (all but Text), in the window
    };
    // The kind of place pos is in: a token holds it when pos lies after its first character
    // and before its end (raw text holds its first and last place too); the place after a
    // tag's ">" is the text or raw text after it.
    static Place placeAt(const PageSource& page, int pos);

    struct Open {
        std::vector<OpenElement> elements; // outermost first
        // Read from the page's start: nothing open before the stretch read is missed.
        bool whole = false;
    };
    // The elements open at pos, after every tag that ends before it.
    static Open openAt(const PageSource& page, int pos);

    // The tag holding pos, its "<" at or before pos and its end after pos; page positions.
    static std::optional<HtmlToken> tagAt(const PageSource& page, int pos);

    struct Pair {
        HtmlToken start;              // the start tag, page positions
        std::optional<HtmlToken> end; // the end tag that ends the element by its name
        // Where the element ends: after its end tag, where another tag ended it, or at the
        // page's end; -1 when that lies farther than the reading went.
        int elementEnd = -1;
    };
    // The element tag (page positions, as tagAt gives it) starts or ends; nothing for a void
    // element, a start tag a browser ignores, or an end tag that ends no element.
    static std::optional<Pair> pairOf(const PageSource& page, const HtmlToken& tag);
    // The innermost element open at pos.
    static std::optional<Pair> elementAt(const PageSource& page, int pos);
};
