// HtmlElements: what the editor knows of the HTML standard's elements, the obsolete ones that
// old pages and the editor's own dialogs still write (FONT, CENTER, BLINK, FRAMESET ...)
// among them: which have no end tag, which hold text that is no mark-up, their attributes and
// the values of the enumerated ones, for completion and checking; and the rules by which a
// browser ends elements that nobody closed (a <p> ended by a <div>, an <li> by the next
// <li>), for whoever follows the elements open at a place of the page.
// Names are matched without regard to letter case and given in lower case.
#pragma once

#include <QLatin1String>
#include <QStringView>
#include <vector>

class HtmlElements {
public:
    // What a browser reads an element's content as.
    enum class Content {
        Markup,
        RawText,          // text up to its own end tag: style, xmp, iframe, noembed, noframes
        EscapableRawText, // the same, but character references count: textarea, title
        ScriptData,       // raw text with the escapes of a script: <!-- <script> --> hides
                          // an end tag
        PlainText,        // text to the page's end: plaintext
    };

    struct Element {
        const char* name;
        unsigned flags;
        const char* attributes; // its own, blank-separated

        QLatin1String nameView() const { return QLatin1String(name); }
        // No end tag and no content: <br>, <img>, <input> ...
        bool isVoid() const;
        // Not in the standard for new pages, though every browser still reads it.
        bool obsolete() const;
        Content content() const;
        // Its own attributes, sorted; those every element has are in globalAttributes().
        std::vector<QLatin1String> ownAttributes() const;
    };
    struct Range {
        const Element* first;
        const Element* last; // one past
        const Element* begin() const { return first; }
        const Element* end() const { return last; }
        int size() const { return int(last - first); }
        bool empty() const { return first == last; }
    };

    // Every element the editor knows, sorted by name.
    static Range all();
    static const Element* find(QStringView name);
    static Range startingWith(QStringView prefix);

    // The attributes every element takes, event handlers apart.
    static std::vector<QLatin1String> globalAttributes();
    // onclick, onload ...: every element takes them too.
    static std::vector<QLatin1String> eventHandlerAttributes();
    // What element (known or not) takes: its own, the global ones and the event handlers,
    // sorted, each once.
    static std::vector<QLatin1String> attributesOf(QStringView element);
    // The values an enumerated attribute of element takes ("ltr rtl auto" for dir), in the
    // standard's order; empty when its value is free (a URL, a name, a number).
    static std::vector<QLatin1String> valuesOf(QStringView element, QStringView attribute);

    // The elements open at a place of the page, outermost first, as a browser keeps them:
    // applying one tag after another from the page's start gives the elements still open after
    // them. A start tag first ends the elements it ends implicitly (a block ends an open <p>,
    // an <li> the <li> before it, a <td> the cell before it, an <option> the option before
    // it), then opens its element unless it is void or one a browser ignores there (a second
    // <form>, a <td> outside a table). Its "/>" changes nothing (<div/> opens a div) but in
    // SVG and MathML. An end tag ends its element and every element inside it, as far as the
    // standard's rules of scope let it look, and nothing when they stop it first (a </p> with
    // no open <p>, a </li> outside its list, a </div> past a <table>). Names are views the
    // caller keeps alive.
    // Left out: the elements a browser adds unasked (html, head, body, tbody), the head's and
    // frameset's own rules, a page in quirks mode (where a <table> does not end a <p>), and the
    // rearranging of misnested formatting (<b><i></b>, <b><div></b>): the end tag ends its
    // formatting element and the plain elements inside it (a <span>), and leaves open what a
    // browser keeps or opens again after it (the <i>, the <div>).
    static void startTag(std::vector<QStringView>& open, QStringView name,
                         bool selfClosing = false);
    static void endTag(std::vector<QStringView>& open, QStringView name);
};
