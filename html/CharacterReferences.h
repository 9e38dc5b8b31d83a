// CharacterReferences: the HTML standard's named character references (&amp; &nbsp; &rarr;),
// with the characters each stands for, looked up as a browser reads them, by prefix for
// completion, and by character for writing one. The table is made from the standard's own list
// by scripts/gen-references.py.
#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringView>

class CharacterReferences {
public:
    struct Reference {
        const char* name; // as written after the &: with its ";", or without for a legacy name
        int length;       // of the name
        char32_t first;
        char32_t second; // 0, unless the name stands for two characters

        QLatin1String nameView() const { return QLatin1String(name, length); }
        // A name without ";", which a browser reads even so (&nbsp &copy &AMP): old pages
        // wrote them before the ";" was required. Each has a twin with its ";".
        bool legacy() const { return name[length - 1] != ';'; }
        QString characters() const;
    };
    struct Range {
        const Reference* first;
        const Reference* last; // one past
        const Reference* begin() const { return first; }
        const Reference* end() const { return last; }
        int size() const { return int(last - first); }
        bool empty() const { return first == last; }
    };

    // Every name, sorted by its bytes (upper case before lower case, "amp" before "amp;").
    static Range all();
    // The reference named exactly name (what follows the &, its ";" included if any).
    static const Reference* find(QStringView name);
    // The names that start with prefix, in the order of all().
    static Range startingWith(QStringView prefix);

    // The reference a browser reads in text that follows an &: the longest name text starts
    // with, so that "&notin;" is one and "&notit;" is "&not" and "it;". nullptr when there is
    // none. In an attribute's value a legacy name followed by "=" or a letter or digit is no
    // reference ("?a=1&copy=2" is a query, not a copyright sign).
    static const Reference* longestMatch(QStringView text, bool inAttributeValue = false);

    // The name written for character c: an HTML 4 one where there is one ("eacute;" for é),
    // else the standard's; nullptr for a character no name stands for alone.
    static const Reference* nameFor(char32_t c);
};
