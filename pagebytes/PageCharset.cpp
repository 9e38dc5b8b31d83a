/*
 * Reads a page's encoding out of its own text. encodingOf takes a byte-order mark first, else
 * measures the window with prescanLength and hands it to findDeclaration, which runs a Prescan
 * over it. Prescan moves a single position forward, passed by reference from run to meta and
 * attribute, and each picks up where the last one stopped. Running out of window inside a comment
 * or tag ends the search with an empty Declaration. The label's place is kept so that encodingOf
 * can compare it with the overruled one.
 */
#include "PageCharset.h"

#include <QStringList>

namespace PageFile {

namespace {

// HTML's blanks only: a vertical tab or a no-break space is not one, unlike in QChar::isSpace.
bool isSpace(char32_t c) {
    return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20;
}

bool isAsciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Folds ASCII letters alone, one unit to one unit, so an offset in a lowered value is also one in
// the page.
char32_t lower(char32_t c) {
    return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}

// Browsers' prescan of a page's first bytes for its <meta> charset, over bytes or over the
// characters of page text (the declaration is ASCII, so both give the same answer).
template <typename Unit> class Prescan {
public:
    Prescan(const Unit* data, qsizetype size) : m_d(data), m_n(size) {}

    // Goes through the page construct by construct and stops at the first meta tag that yields a
    // label, known or not.
    Declaration run() {
        qsizetype pos = 0;
        while (pos < m_n) {
            if (startsWith(pos, "<!--")) {
                // "<!-->" is a whole comment: its dashes close it.
                const qsizetype end = find(pos + 2, "-->");
                if (end < 0)
                    return {};
                pos = end + 3;
            } else if (startsWith(pos, "<meta") && pos + 5 < m_n &&
                       (isSpace(at(pos + 5)) || at(pos + 5) == '/')) {
                // A blank or slash has to follow the name, so a tag named metadata goes to the
                // branch for other tags.
                pos += 5;
                Declaration d;
                switch (meta(pos, d)) {
                case Outcome::Declared:
                    return d;
                case Outcome::End:
                    return {};
                case Outcome::None:
                    // meta stopped on the closing '>', so this steps past it.
                    ++pos;
                    break;
                }
            } else if (at(pos) == '<' && pos + 1 < m_n &&
                       (isAsciiLetter(at(pos + 1)) ||
                        (at(pos + 1) == '/' && pos + 2 < m_n && isAsciiLetter(at(pos + 2))))) {
                // Another tag: its attributes are skipped whole, so a '>' or a "<meta" inside
                // a quoted value is no mark-up.
                while (pos < m_n && !isSpace(at(pos)) && at(pos) != '>')
                    ++pos;
                // Only the effect on pos matters: what is read here is dropped, and None means pos
                // stands on the '>'.
                Attribute a;
                Got got;
                while ((got = attribute(pos, a)) == Got::Attribute) {
                }
                if (got == Got::End)
                    return {};
                ++pos;
            } else if (startsWith(pos, "<!") || startsWith(pos, "</") || startsWith(pos, "<?")) {
                const qsizetype end = find(pos + 1, ">");
                if (end < 0)
                    return {};
                pos = end + 1;
            } else {
                ++pos;
            }
        }
        return {};
    }

private:
    // None: the tag closed with no further attribute. End: the window ran out.
    enum class Got { Attribute, None, End };
    enum class Outcome { Declared, None, End };
    struct Attribute {
        QString name;
        QString value;
        // Where value begins in the page, past an opening quote; without an '=', where the name
        // begins.
        qsizetype valueStart = 0;
    };

    // Bytes go through uchar: where char is signed, 0xE9 would otherwise widen to 0xFFFFFFE9.
    char32_t at(qsizetype i) const {
        if constexpr (sizeof(Unit) == 1)
            return uchar(m_d[i]);
        else
            return m_d[i].unicode();
    }

    // s has to be lower case, since only the page's side is folded. Reaching the window's end is a
    // mismatch, not a read beyond it.
    bool startsWith(qsizetype pos, const char* s) const {
        for (qsizetype i = 0; s[i]; ++i)
            if (pos + i >= m_n || lower(at(pos + i)) != char32_t(uchar(s[i])))
                return false;
        return true;
    }

    qsizetype find(qsizetype from, const char* s) const {
        for (qsizetype i = from; i < m_n; ++i)
            if (startsWith(i, s))
                return i;
        return -1;
    }

    // One attribute of a tag, from pos; a value cut off by the end of the window is not taken.
    Got attribute(qsizetype& pos, Attribute& a) {
        while (pos < m_n && (isSpace(at(pos)) || at(pos) == '/'))
            ++pos;
        if (pos >= m_n)
            return Got::End;
        if (at(pos) == '>')
            return Got::None;
        a.name.clear();
        a.value.clear();
        a.valueStart = pos;
        for (;;) {
            if (pos >= m_n)
                return Got::End;
            const char32_t c = at(pos);
            // A leading '=' belongs to the name. So a call takes at least one character before it
            // returns Attribute, which keeps the callers' loops moving.
            if (c == '=' && !a.name.isEmpty()) {
                ++pos;
                break;
            }
            // Blanks may stand before the '=', as in charset = utf-8. If anything else follows,
            // the attribute has no value and pos stays on what follows.
            if (isSpace(c)) {
                while (pos < m_n && isSpace(at(pos)))
                    ++pos;
                if (pos >= m_n)
                    return Got::End;
                if (at(pos) != '=')
                    return Got::Attribute;
                ++pos;
                break;
            }
            if (c == '/' || c == '>')
                return Got::Attribute;
            a.name += QChar(char16_t(lower(c)));
            ++pos;
        }
        while (pos < m_n && isSpace(at(pos)))
            ++pos;
        if (pos >= m_n)
            return Got::End;
        const char32_t first = at(pos);
        if (first == '"' || first == '\'') {
            a.valueStart = ++pos;
            for (; pos < m_n; ++pos) {
                if (at(pos) == first) {
                    ++pos;
                    return Got::Attribute;
                }
                a.value += QChar(char16_t(lower(at(pos))));
            }
            return Got::End;
        }
        a.valueStart = pos;
        // An empty value, as in charset=>; pos stays on the '>' so that the next call returns
        // None.
        if (first == '>')
            return Got::Attribute;
        // A slash does not end an unquoted value: charset=utf-8/> gives utf-8/, which is no known
        // label.
        for (; pos < m_n; ++pos) {
            if (isSpace(at(pos)) || at(pos) == '>')
                return Got::Attribute;
            a.value += QChar(char16_t(lower(at(pos))));
        }
        return Got::End;
    }

    // The attributes of a <meta>, from just after its name.
    Outcome meta(qsizetype& pos, Declaration& d) {
        QStringList seen;
        bool gotPragma = false;
        bool needPragma = false;
        bool haveCharset = false;
        QString label;
        qsizetype labelStart = 0;
        Attribute a;
        for (;;) {
            const Got got = attribute(pos, a);
            // A tag the window cuts off declares nothing, even when its charset has already been
            // read.
            if (got == Got::End)
                return Outcome::End;
            if (got == Got::None)
                break;
            // Of attributes with the same name only the first counts, whatever its value.
            if (seen.contains(a.name))
                continue;
            seen << a.name;
            if (a.name == QLatin1String("http-equiv")) {
                gotPragma = gotPragma || a.value == QLatin1String("content-type");
            } else if (a.name == QLatin1String("content") && !haveCharset) {
                qsizetype start = 0, length = 0;
                if (charsetInContent(a.value, start, length)) {
                    label = a.value.mid(start, length);
                    labelStart = a.valueStart + start;
                    needPragma = true;
                    haveCharset = true;
                }
            } else if (a.name == QLatin1String("charset") && !haveCharset) {
                label = a.value;
                labelStart = a.valueStart;
                needPragma = false;
                haveCharset = true;
            }
        }
        if (!haveCharset || (needPragma && !gotPragma))
            return Outcome::None;
        // The label as it stands, without the blanks around it.
        qsizetype lead = 0;
        while (lead < label.size() && isSpace(label.at(lead).unicode()))
            ++lead;
        const QString trimmed = label.trimmed();
        if (trimmed.isEmpty())
            return Outcome::None;
        d.found = true;
        // An unknown label still ends the search: found is set and encoding stays empty.
        d.encoding = encodingForLabel(trimmed);
        // With a quoted value of one blank and utf-8 starting at 15, lead is 1, labelStart 16 and
        // labelLength 5.
        d.labelStart = labelStart + lead;
        d.labelLength = trimmed.size();
        return Outcome::Declared;
    }

    // The charset named in a Content-Type value: "text/html; charset=utf-8".
    static bool charsetInContent(const QString& v, qsizetype& start, qsizetype& length) {
        qsizetype i = 0;
        for (;;) {
            // attribute has lowered v already, so a plain search will do. A "charset" with no '='
            // after it is skipped and the search goes on behind it.
            const qsizetype k = v.indexOf(QLatin1String("charset"), i);
            if (k < 0)
                return false;
            i = k + 7;
            while (i < v.size() && isSpace(v.at(i).unicode()))
                ++i;
            if (i < v.size() && v.at(i) == QLatin1Char('=')) {
                ++i;
                break;
            }
        }
        while (i < v.size() && isSpace(v.at(i).unicode()))
            ++i;
        if (i >= v.size())
            return false;
        const QChar q = v.at(i);
        if (q == QLatin1Char('"') || q == QLatin1Char('\'')) {
            const qsizetype e = v.indexOf(q, i + 1);
            if (e < 0)
                return false;
            start = i + 1;
            length = e - start;
            return true;
        }
        qsizetype e = i;
        while (e < v.size() && !isSpace(v.at(e).unicode()) && v.at(e) != QLatin1Char(';'))
            ++e;
        // In text/html; charset=utf-8 start is 19 and length 5.
        start = i;
        length = e - i;
        return true;
    }

    const Unit* m_d;
    qsizetype m_n;
};

} // namespace

QString encodingName(Encoding encoding) {
    switch (encoding) {
    case Encoding::Utf8:
        return QStringLiteral("UTF-8");
    case Encoding::Latin1:
        return QStringLiteral("ISO-8859-1");
    case Encoding::Windows1252:
        return QStringLiteral("windows-1252");
    }
    return QString();
}

std::optional<Encoding> encodingForLabel(QStringView label) {
    struct Label {
        const char* name;
        Encoding encoding;
    };
    // UTF-16's labels mean UTF-8 in a declaration: a page that can be read far enough to
    // find one is not UTF-16.
    static const Label labels[] = {
        {"utf-8", Encoding::Utf8},
        {"utf8", Encoding::Utf8},
        {"unicode-1-1-utf-8", Encoding::Utf8},
        {"unicode11utf8", Encoding::Utf8},
        {"unicode20utf8", Encoding::Utf8},
        {"x-unicode20utf8", Encoding::Utf8},
        {"utf-16", Encoding::Utf8},
        {"utf-16le", Encoding::Utf8},
        {"utf-16be", Encoding::Utf8},
        {"iso-8859-1", Encoding::Latin1},
        {"iso8859-1", Encoding::Latin1},
        {"iso88591", Encoding::Latin1},
        {"iso_8859-1", Encoding::Latin1},
        {"iso_8859-1:1987", Encoding::Latin1},
        {"iso-ir-100", Encoding::Latin1},
        {"latin1", Encoding::Latin1},
        {"l1", Encoding::Latin1},
        {"csisolatin1", Encoding::Latin1},
        {"ibm819", Encoding::Latin1},
        {"cp819", Encoding::Latin1},
        {"windows-1252", Encoding::Windows1252},
        {"cp1252", Encoding::Windows1252},
        {"x-cp1252", Encoding::Windows1252},
        {"us-ascii", Encoding::Windows1252},
        {"ascii", Encoding::Windows1252},
        {"ansi_x3.4-1968", Encoding::Windows1252},
    };
    const QStringView trimmed = label.trimmed();
    for (const Label& l : labels)
        if (trimmed.compare(QLatin1String(l.name), Qt::CaseInsensitive) == 0)
            return l.encoding;
    // No match is no error: encodingOf then keeps the current encoding.
    return std::nullopt;
}

// Scans all of head, so cutting it to kPrescanBytes is up to the caller. Label positions count
// bytes here, UTF-16 code units in the other overload.
Declaration findDeclaration(QByteArrayView head) {
    return Prescan<char>(head.data(), head.size()).run();
}

Declaration findDeclaration(QStringView head) {
    return Prescan<QChar>(head.data(), head.size()).run();
}

qsizetype prescanLength(QStringView text, Encoding encoding) {
    if (encoding != Encoding::Utf8)
        return qMin(text.size(), kPrescanBytes);
    // UTF-8's widths by code unit: a surrogate pair is one character of four bytes, and an
    // unpaired surrogate counts as the three bytes of any other unit from U+0800.
    qsizetype bytes = 0, i = 0;
    while (i < text.size()) {
        const char16_t c = text[i].unicode();
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                          QChar::isLowSurrogate(text[i + 1].unicode());
        const int width = pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        // A character that would cross the limit is left out whole: after 341 euro signs (1023
        // bytes) another would make 1026, so the result is 341.
        if (bytes + width > kPrescanBytes)
            break;
        bytes += width;
        i += pair ? 2 : 1;
    }
    return i;
}

Encoding encodingOf(QStringView text, Encoding current, QStringView overruled, bool* overruling) {
    if (overruling)
        *overruling = false;
    // A byte-order mark outranks both the declaration and an overruled label.
    if (!text.isEmpty() && text.front() == QChar(0xFEFF))
        return Encoding::Utf8;
    const Declaration d = findDeclaration(text.first(prescanLength(text, current)));
    // The label is compared as written, letter case included; once edited it no longer matches and
    // the declaration counts again.
    if (d.encoding && !overruled.isEmpty() &&
        text.sliced(d.labelStart, d.labelLength) == overruled) {
        // With current windows-1252 and utf-8 overruled, the page stays windows-1252 and
        // *overruling becomes true.
        if (overruling)
            *overruling = current != *d.encoding;
        return current;
    }
    // No declaration, or one of a charset outside our three, leaves the encoding as it was.
    return d.encoding.value_or(current);
}

} // namespace PageFile
