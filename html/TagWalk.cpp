/*
 * Turns the coloured spans of a page's lines back into whole tags. walk passes each line's spans
 * from the scanner to a Walker, which builds one tag at a time: a < notes the place, the name
 * starts the tag, attributes and values fill it, and a > makes close tidy the values and hand the
 * tag to take. Both the scanner's state and the Walker's carry over from line to line, so lines
 * must be read in order from the first.
 */
#include "TagWalk.h"

#include "CheckText.h"
#include "MarkupColours.h"

const TagAttribute* Tag::attribute(const QString& name) const {
    for (const TagAttribute& a : attributes)
        if (a.name == name)
            return &a;
    return nullptr;
}

QString TagWalk::readReferences(const QString& text) {
    if (!text.contains(u'&'))
        return text;
    static const struct {
        const char16_t* name;
        char16_t c;
    } kNamed[] = {{u"amp", u'&'},  {u"lt", u'<'},    {u"gt", u'>'},
                  {u"quot", u'"'}, {u"apos", u'\''}, {u"nbsp", u'\u00a0'}};
    QString out;
    out.reserve(text.size());
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = text[i];
        const int semi = int(text.indexOf(u';', i));
        // A reference needs its ; within 12 characters of the &. Otherwise the & is an ordinary
        // character.
        if (c != u'&' || semi < 0 || semi - i > 12) {
            out += c;
            continue;
        }
        const QStringView name = QStringView(text).sliced(i + 1, semi - i - 1);
        bool done = false;
        if (name.startsWith(u'#') && name.size() > 1) {
            bool ok = false;
            const uint code = name[1] == u'x' || name[1] == u'X' ? name.sliced(2).toUInt(&ok, 16)
                                                                 : name.sliced(1).toUInt(&ok, 10);
            // Zero and numbers above the last Unicode code point stay as written.
            if (ok && code > 0 && code <= 0x10FFFF) {
                out += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
                done = true;
            }
        } else {
            for (const auto& k : kNamed)
                if (name == QStringView(k.name)) {
                    out += QChar(k.c);
                    done = true;
                    break;
                }
        }
        // Going on after the ; means that the result is not read again: &amp;lt; gives &lt; and
        // not <.
        if (done)
            i = semi;
        else
            out += c;
    }
    return out;
}

namespace {

class Walker {
public:
    explicit Walker(const std::function<void(const Tag&)>& take) : m_take(take) {}

    void line(int number, QStringView text, const std::vector<LineSpan>& spans) {
        for (const LineSpan& s : spans) {
            const QStringView part = text.sliced(s.start, s.length);
            switch (MarkupColours::Kind(s.colour)) {
            case MarkupColours::Tag:
                // Blanks, = and / between attributes, a tag's < and >, and a declaration's body.
                for (int i = 0; i < int(part.size()); ++i) {
                    if (part[i] == u'<') {
                        // A new < also ends a tag whose > never came, which is handed over with
                        // what it has.
                        close();
                        m_opening = true;
                        m_openEnd = i + 1 < int(part.size()) && part[i + 1] == u'/';
                        m_openLine = number;
                        m_openColumn = s.start + i;
                    } else if (part[i] == u'>') {
                        close();
                        m_opening = false;
                    }
                }
                break;
            case MarkupColours::TagName:
                // A name counts only after a <, whose place and kind were noted in the Tag span
                // before it.
                if (m_opening) {
                    m_inTag = true;
                    m_tag = Tag();
                    m_tag.name = part.toString().toLower();
                    m_tag.end = m_openEnd;
                    m_tag.line = m_openLine;
                    m_tag.column = m_openColumn;
                    m_opening = false;
                }
                break;
            case MarkupColours::Attribute:
                if (m_inTag) {
                    TagAttribute a;
                    a.name = part.toString().toLower();
                    m_tag.attributes.push_back(a);
                    m_valueStarted = false;
                }
                break;
            case MarkupColours::Value:
            case MarkupColours::Reference:
                // The scanner reads a value only after an attribute's =: it is the last one's.
                if (m_inTag && !m_tag.attributes.empty()) {
                    TagAttribute& a = m_tag.attributes.back();
                    // A value with references in it comes as several spans, which are joined in
                    // m_raw. Only the first sets the value's place.
                    if (!m_valueStarted) {
                        m_valueStarted = true;
                        a.hasValue = true;
                        a.line = number;
                        a.column = s.start;
                        m_raw.clear();
                    } else if (number > m_rawLine) {
                        // Spans hold no line breaks, so they are put back here: with an empty line
                        // inside the value the difference is 2, and two breaks are added.
                        m_raw += QString(number - m_rawLine, u'\n');
                    }
                    m_rawLine = number;
                    m_raw += part;
                    a.value = m_raw;
                    // The length covers the first line only, and still counts the quotes, which
                    // close takes off.
                    if (a.line == number)
                        a.length = s.start + s.length - a.column;
                }
                break;
            default:
                break;
            }
        }
    }

    // Does nothing without an open tag, so the > of a declaration and the last call in walk do no
    // harm.
    void close() {
        if (!m_inTag)
            return;
        for (TagAttribute& a : m_tag.attributes) {
            if (!a.hasValue)
                continue;
            QString v = a.value;
            const bool quoted = !v.isEmpty() && (v[0] == u'"' || v[0] == u'\'');
            // "abc" with its quotes at column 10, length 5, becomes abc at column 11, length 3.
            if (quoted) {
                const QChar q = v[0];
                v.remove(0, 1);
                ++a.column;
                --a.length;
                if (!v.isEmpty() && v.back() == q) {
                    v.chop(1);
                    // In a value over several lines the closing quote stands on a later line,
                    // which the length never counted.
                    if (!v.contains(u'\n'))
                        --a.length;
                }
            }
            a.length = std::max(0, a.length);
            // References are read after the quotes are gone, so that a &quot; at the end is not
            // taken for the closing quote.
            a.value = TagWalk::readReferences(v);
        }
        m_take(m_tag);
        m_inTag = false;
    }

private:
    // A reference: the function given must outlive the Walker.
    const std::function<void(const Tag&)>& m_take;
    Tag m_tag;
    bool m_inTag = false;
    bool m_opening = false; // a < was read, its name not yet
    bool m_openEnd = false;
    int m_openLine = 0, m_openColumn = 0;
    bool m_valueStarted = false; // the last attribute's value has begun
    QString m_raw;
    int m_rawLine = -1;
};

} // namespace

void TagWalk::walk(const CheckText& page, const std::function<void(const Tag&)>& take, int lines) {
    Walker walker(take);
    int state = MarkupColours::pageStart;
    std::vector<LineSpan> spans;
    const int count = lines < 0 ? page.lineCount() : std::min(lines, page.lineCount());
    for (int n = 0; n < count; ++n) {
        spans.clear();
        const QStringView text = page.line(n);
        state = MarkupColours::scanLine(state, text, &spans);
        walker.line(n, text, spans);
    }
    // Hands over a tag still open when the lines run out.
    walker.close();
}
