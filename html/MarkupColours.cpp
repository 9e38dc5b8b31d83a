#include "MarkupColours.h"

#include <QPalette>
#include <algorithm>
#include <cmath>

namespace {

// Where a line starts: the low four bits say in what, the next four inside which element whose
// content is no mark-up (set while its start tag is still open, too).
enum Mode {
    InText,
    InTag,          // between attributes
    AfterAttribute, // an attribute's name and blanks after it: an = may still come
    BeforeValue,    // after the =
    InDouble,       // "a value
    InSingle,       // 'a value
    InComment,
    InBogus, // <?...> <!...> </ ...>: a comment to a browser, up to the next >
    InDeclaration,
    InRaw,
};

// Elements whose content a browser reads as text up to their own end tag; the last two still
// know character references.
enum Element {
    NoElement,
    Script,
    Style,
    Xmp,
    Iframe,
    Noembed,
    Noframes,
    Plaintext,
    Textarea,
    Title
};
const char* const kElementNames[] = {"",        "script",   "style",     "xmp",      "iframe",
                                     "noembed", "noframes", "plaintext", "textarea", "title"};
constexpr int kModeMask = 0xf;
constexpr int kElementShift = 4;

bool isBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
}
bool isAlpha(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}
bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}
bool isHex(char16_t c) {
    return isDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

Element elementNamed(QStringView name) {
    for (int e = Script; e <= Title; ++e)
        if (name.compare(QLatin1String(kElementNames[e]), Qt::CaseInsensitive) == 0)
            return Element(e);
    return NoElement;
}

class Scan {
public:
    Scan(QStringView line, std::vector<MarkupColours::Span>* spans)
        : s(line), n(int(line.size())), out(spans) {}

    char16_t at(int i) const { return i < n ? s[i].unicode() : u'\0'; }

    void put(int from, int to, MarkupColours::Kind kind) {
        if (!out || from >= to)
            return;
        if (!out->empty()) {
            MarkupColours::Span& last = out->back();
            if (last.kind == kind && last.start + last.length == from) {
                last.length += to - from;
                return;
            }
        }
        out->push_back({from, to - from, kind});
    }

    // The length of the character reference at i (an &), or 0 when the & starts none. A
    // browser also reads a numeric one without its ; but a named one only from a list of
    // names; any name with its ; stands in for that list here.
    int referenceAt(int i) const {
        int j = i + 1;
        if (at(j) == u'#') {
            ++j;
            const bool hex = at(j) == u'x' || at(j) == u'X';
            if (hex)
                ++j;
            const int digits = j;
            while (j < n && (hex ? isHex(at(j)) : isDigit(at(j))))
                ++j;
            if (j == digits)
                return 0;
            if (at(j) == u';')
                ++j;
            return j - i;
        }
        if (!isAlpha(at(j)))
            return 0;
        while (j < n && (isAlpha(at(j)) || isDigit(at(j))))
            ++j;
        return at(j) == u';' ? j + 1 - i : 0;
    }

    // [from, to) as kind, its character references as such.
    void withReferences(int from, int to, MarkupColours::Kind kind) {
        if (!out)
            return;
        int i = from;
        while (i < to) {
            const int amp = int(s.sliced(i, to - i).indexOf(u'&'));
            if (amp < 0)
                break;
            const int at = i + amp;
            const int length = std::min(referenceAt(at), to - at);
            if (length == 0) {
                put(i, at + 1, kind);
                i = at + 1;
                continue;
            }
            put(i, at, kind);
            put(at, at + length, MarkupColours::Reference);
            i = at + length;
        }
        put(i, to, kind);
    }

    int find(char16_t c, int from) const {
        const qsizetype k = s.indexOf(c, from);
        return k < 0 ? n : int(k);
    }

    QStringView s;
    int n;
    std::vector<MarkupColours::Span>* out;
};

} // namespace

int MarkupColours::scanLine(int state, QStringView line, std::vector<Span>* spans) {
    Scan sc(line, spans);
    int mode = state & kModeMask;
    int element = (state >> kElementShift) & 0xf;
    const int n = sc.n;
    int i = 0;
    auto blanks = [&](int from) {
        int j = from;
        while (j < n && isBlank(sc.at(j)))
            ++j;
        return j;
    };
    // A tag's name from i to the first blank, / or >.
    auto nameEnd = [&](int from) {
        int j = from;
        while (j < n && !isBlank(sc.at(j)) && sc.at(j) != u'/' && sc.at(j) != u'>')
            ++j;
        return j;
    };
    while (i < n) {
        switch (mode) {
        case InText: {
            int j = i;
            while (j < n && sc.at(j) != u'<' && sc.at(j) != u'&')
                ++j;
            sc.put(i, j, Text);
            i = j;
            if (i == n)
                break;
            if (sc.at(i) == u'&') {
                const int length = sc.referenceAt(i);
                sc.put(i, i + std::max(length, 1), length ? Reference : Text);
                i += std::max(length, 1);
                break;
            }
            const char16_t next = sc.at(i + 1);
            if (isAlpha(next)) {
                const int end = nameEnd(i + 1);
                sc.put(i, i + 1, Tag);
                sc.put(i + 1, end, TagName);
                element = elementNamed(line.sliced(i + 1, end - i - 1));
                mode = InTag;
                i = end;
            } else if (next == u'/') {
                if (isAlpha(sc.at(i + 2))) {
                    const int end = nameEnd(i + 2);
                    sc.put(i, i + 2, Tag);
                    sc.put(i + 2, end, TagName);
                    mode = InTag;
                    i = end;
                } else if (sc.at(i + 2) == u'>') {
                    // </> : a browser drops it.
                    sc.put(i, i + 3, Tag);
                    i += 3;
                } else {
                    sc.put(i, i + 2, Comment);
                    mode = InBogus;
                    i += 2;
                }
            } else if (next == u'!') {
                if (line.sliced(i + 2).startsWith(u"--")) {
                    int j = i + 4;
                    // <!--> and <!---> close as soon as they open.
                    if (sc.at(j) == u'>') {
                        sc.put(i, j + 1, Comment);
                        i = j + 1;
                    } else if (sc.at(j) == u'-' && sc.at(j + 1) == u'>') {
                        sc.put(i, j + 2, Comment);
                        i = j + 2;
                    } else {
                        sc.put(i, j, Comment);
                        mode = InComment;
                        i = j;
                    }
                } else if (line.sliced(i + 2).startsWith(u"doctype", Qt::CaseInsensitive)) {
                    sc.put(i, i + 2, Tag);
                    sc.put(i + 2, i + 9, TagName);
                    mode = InDeclaration;
                    i += 9;
                } else {
                    sc.put(i, i + 2, Comment);
                    mode = InBogus;
                    i += 2;
                }
            } else if (next == u'?') {
                sc.put(i, i + 2, Comment);
                mode = InBogus;
                i += 2;
            } else {
                // "a < b", "<3": no tag to a browser.
                sc.put(i, i + 1, Text);
                ++i;
            }
            break;
        }
        case InTag:
        case AfterAttribute: {
            const char16_t c = sc.at(i);
            if (isBlank(c)) {
                const int end = blanks(i);
                sc.put(i, end, Tag);
                i = end;
            } else if (c == u'/') {
                sc.put(i, i + 1, Tag);
                mode = InTag;
                ++i;
            } else if (c == u'>') {
                sc.put(i, i + 1, Tag);
                // A script's content is no mark-up, even after <script/>.
                mode = element == NoElement ? InText : InRaw;
                ++i;
            } else if (c == u'=' && mode == AfterAttribute) {
                sc.put(i, i + 1, Tag);
                mode = BeforeValue;
                ++i;
            } else {
                // An attribute's name; it may start with an =, and holds quotes and < as they come.
                int j = i + 1;
                while (j < n && !isBlank(sc.at(j)) && sc.at(j) != u'/' && sc.at(j) != u'>' &&
                       sc.at(j) != u'=')
                    ++j;
                sc.put(i, j, Attribute);
                mode = AfterAttribute;
                i = j;
            }
            break;
        }
        case BeforeValue: {
            const char16_t c = sc.at(i);
            if (isBlank(c)) {
                const int end = blanks(i);
                sc.put(i, end, Tag);
                i = end;
            } else if (c == u'"' || c == u'\'') {
                sc.put(i, i + 1, Value);
                mode = c == u'"' ? InDouble : InSingle;
                ++i;
            } else if (c == u'>') {
                mode = InTag;
            } else {
                // Unquoted: up to a blank or the tag's end; a < or a quote in it is part of it.
                int j = i;
                while (j < n && !isBlank(sc.at(j)) && sc.at(j) != u'>')
                    ++j;
                sc.withReferences(i, j, Value);
                mode = InTag;
                i = j;
            }
            break;
        }
        case InDouble:
        case InSingle: {
            // Everything up to the closing quote, > and < and line breaks included.
            const int close = sc.find(mode == InDouble ? u'"' : u'\'', i);
            sc.withReferences(i, close, Value);
            if (close < n) {
                sc.put(close, close + 1, Value);
                mode = InTag;
                i = close + 1;
            } else {
                i = n;
            }
            break;
        }
        case InComment: {
            // -- inside a comment does not end it; --> does, and so does --!>.
            int end = n;
            bool closed = false;
            for (qsizetype k = line.indexOf(u"--", i); k >= 0; k = line.indexOf(u"--", k + 1)) {
                const int after = int(k) + 2;
                if (sc.at(after) == u'>' || (sc.at(after) == u'!' && sc.at(after + 1) == u'>')) {
                    end = after + (sc.at(after) == u'>' ? 1 : 2);
                    closed = true;
                    break;
                }
            }
            sc.put(i, end, Comment);
            if (closed)
                mode = InText;
            i = end;
            break;
        }
        case InBogus:
        case InDeclaration: {
            // Up to the first >, even one inside quotes.
            const int close = sc.find(u'>', i);
            const int end = close < n ? close + 1 : n;
            sc.put(i, end, mode == InBogus ? Comment : Tag);
            if (close < n)
                mode = InText;
            i = end;
            break;
        }
        case InRaw: {
            const Kind kind = Text;
            if (element == Plaintext) {
                sc.put(i, n, kind);
                i = n;
                break;
            }
            const QLatin1String name(kElementNames[element]);
            const bool references = element == Textarea || element == Title;
            int endTag = n;
            for (qsizetype k = line.indexOf(u"</", i); k >= 0; k = line.indexOf(u"</", k + 2)) {
                const int after = int(k) + 2 + int(name.size());
                if (line.sliced(k + 2).startsWith(name, Qt::CaseInsensitive) &&
                    (after == n || isBlank(sc.at(after)) || sc.at(after) == u'/' ||
                     sc.at(after) == u'>')) {
                    endTag = int(k);
                    break;
                }
            }
            if (references)
                sc.withReferences(i, endTag, kind);
            else
                sc.put(i, endTag, kind);
            i = endTag;
            if (endTag < n) {
                const int nameStart = endTag + 2;
                sc.put(endTag, nameStart, Tag);
                sc.put(nameStart, nameStart + int(name.size()), TagName);
                element = NoElement;
                mode = InTag;
                i = nameStart + int(name.size());
            }
            break;
        }
        }
    }
    if (mode == InText)
        element = NoElement;
    return mode | (element << kElementShift);
}

namespace {

double luminance(const QColor& c) {
    auto linear = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

double contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t),
                            float(a.greenF() * (1 - t) + b.greenF() * t),
                            float(a.blueF() * (1 - t) + b.blueF() * t));
}

// c as hue, saturation and lightness; a grey one gets a colour of its own.
QColor hued(const QColor& c) {
    const QColor hsl = c.toHsl();
    if (hsl.hslHue() < 0 || hsl.hslSaturationF() < 0.25f)
        return QColor::fromHslF(220.f / 360.f, 0.7f, hsl.lightnessF());
    return hsl;
}

// How far apart two colours look: the distance of their CIELAB coordinates (CIE76). About 2 is
// the least difference an eye tells; colours 20 apart are plainly two.
double difference(const QColor& a, const QColor& b) {
    auto lab = [](const QColor& c, double out[3]) {
        auto linear = [](double v) {
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        const double r = linear(c.redF()), g = linear(c.greenF()), b = linear(c.blueF());
        const double xyz[3] = {(0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047,
                               0.2126 * r + 0.7152 * g + 0.0722 * b,
                               (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883};
        double f[3];
        for (int i = 0; i < 3; ++i)
            f[i] = xyz[i] > 0.008856 ? std::cbrt(xyz[i]) : 7.787 * xyz[i] + 16.0 / 116;
        out[0] = 116 * f[1] - 16;
        out[1] = 500 * (f[0] - f[1]);
        out[2] = 200 * (f[1] - f[2]);
    };
    double la[3], lb[3];
    lab(a, la);
    lab(b, lb);
    return std::hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]);
}

double nearest(const QColor& c, const std::vector<QColor>& taken) {
    double d = 1e9;
    for (const QColor& t : taken)
        d = std::min(d, difference(c, t));
    return d;
}

// c made lighter on a dark base, darker on a light one, until it stands out by ratio.
QColor readable(QColor c, const QColor& base, bool darkBase, double ratio) {
    const QColor hsl = c.toHsl();
    float lightness = hsl.lightnessF();
    for (int step = 0; step < 50 && contrast(c, base) < ratio; ++step) {
        lightness = darkBase ? std::min(1.f, lightness + 0.02f) : std::max(0.f, lightness - 0.02f);
        c = QColor::fromHslF(std::max(0.f, hsl.hslHueF()), hsl.hslSaturationF(), lightness);
    }
    return c;
}

} // namespace

QColor MarkupColours::colour(Kind kind, const QPalette& palette) {
    return MarkupColours().colours(palette).value(kind, palette.color(QPalette::Text));
}

QList<QColor> MarkupColours::colours(const QPalette& palette) const {
    const QColor text = palette.color(QPalette::Text);
    const QColor base = palette.color(QPalette::Base);
    const bool darkBase = luminance(base) < luminance(text);
    const QColor link = hued(palette.color(QPalette::Link));
    QList<QColor> all(KindCount, text);
    // Text: 4.5 to 1 against Base; a comment may step back a little.
    all[Comment] = readable(mix(text, base, 0.45), base, darkBase, 3.0);
    all[TagName] = readable(link, base, darkBase, 4.5);
    std::vector<QColor> taken = {text, all[Comment], all[TagName]};
    // Hues next to each other made readable on one Base can come out as one colour (a red
    // visited link and a blue link turned half round, a green and a yellow darkened on white),
    // so each of the other kinds gets, of the link's colour turned round in steps and made
    // readable, at the least contrast or well past it, the one that looks farthest from those
    // taken before it.
    auto farthest = [&] {
        QColor best;
        double bestDistance = -1;
        for (int turn = 0; turn < 360; turn += 15) {
            const int hue = (link.hslHue() + turn) % 360;
            const QColor c =
                QColor::fromHslF(float(hue) / 360.f, link.hslSaturationF(), link.lightnessF());
            for (const double ratio : {4.5, 7.0}) {
                const QColor r = readable(c, base, darkBase, ratio);
                const double d = nearest(r, taken);
                if (d > bestDistance) {
                    best = r;
                    bestDistance = d;
                }
            }
        }
        taken.push_back(best);
        return best;
    };
    // An attribute takes the visited link's colour when that stands apart.
    const QColor visited = palette.color(QPalette::LinkVisited).toHsl();
    const QColor attribute = readable(visited, base, darkBase, 4.5);
    if (visited.hslHue() >= 0 && visited.hslSaturationF() >= 0.25f &&
        nearest(attribute, taken) >= 30) {
        all[Attribute] = attribute;
        taken.push_back(attribute);
    } else {
        all[Attribute] = farthest();
    }
    for (const Kind k : {Value, Reference, Tag})
        all[k] = farthest();
    return all;
}

int MarkupColours::colourLine(int state, QStringView line, std::vector<LineSpan>* spans) const {
    if (!spans)
        return scanLine(state, line, nullptr);
    static std::vector<Span> parts;
    parts.clear();
    const int end = scanLine(state, line, &parts);
    spans->reserve(spans->size() + parts.size());
    for (const Span& p : parts)
        spans->push_back({p.start, p.length, int(p.kind)});
    return end;
}
