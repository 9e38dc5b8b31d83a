#include "TextParts.h"

#include "MarkupColours.h"

namespace {

// What the scanner's state does not say, in the high half of a State.
enum Flag : quint32 {
    SpellValue = 1, // the value being read is an alt's or a title's
    RawTag = 2,     // the start tag being read is a script's or a style's
    InRaw = 4,      // the content being read is one's
    EndTag = 8,     // the tag being read is an end tag
    AfterOpen = 16, // a < was read, its name not yet
};

bool named(QStringView name, const char* what) {
    return name.compare(QLatin1String(what), Qt::CaseInsensitive) == 0;
}

} // namespace

TextParts::State TextParts::scan(State state, QStringView line, std::vector<Part>* parts) {
    int scanState = int(state & 0xffffffff);
    quint32 flags = quint32(quint64(state) >> 32);
    static thread_local std::vector<LineSpan> spans;
    spans.clear();
    scanState = MarkupColours::scanLine(scanState, line, &spans);
    auto add = [&](int i) {
        if (!parts)
            return;
        const LineSpan& s = spans[std::size_t(i)];
        Part p{s.start, s.length};
        p.referenceBefore = i > 0 && spans[std::size_t(i) - 1].colour == MarkupColours::Reference;
        p.referenceAfter = i + 1 < int(spans.size()) &&
                           spans[std::size_t(i) + 1].colour == MarkupColours::Reference;
        parts->push_back(p);
    };
    for (int i = 0; i < int(spans.size()); ++i) {
        const LineSpan& s = spans[std::size_t(i)];
        const QStringView part = line.sliced(s.start, s.length);
        switch (MarkupColours::Kind(s.colour)) {
        case MarkupColours::Text:
            if (!(flags & InRaw))
                add(i);
            break;
        case MarkupColours::Tag:
            for (qsizetype k = 0; k < part.size(); ++k) {
                if (part[k] == u'<') {
                    flags |= AfterOpen;
                    flags = k + 1 < part.size() && part[k + 1] == u'/' ? flags | EndTag
                                                                       : flags & ~EndTag;
                } else if (part[k] == u'>') {
                    if ((flags & RawTag) && !(flags & EndTag))
                        flags |= InRaw;
                    flags &= ~(RawTag | SpellValue | AfterOpen);
                }
            }
            break;
        case MarkupColours::TagName:
            // A script's or style's content ends at its end tag's name.
            flags &= ~(InRaw | RawTag);
            if ((flags & AfterOpen) && (named(part, "script") || named(part, "style")))
                flags |= RawTag;
            flags &= ~AfterOpen;
            break;
        case MarkupColours::Attribute:
            flags = named(part, "alt") || named(part, "title") ? flags | SpellValue
                                                               : flags & ~SpellValue;
            break;
        case MarkupColours::Value:
            if (flags & SpellValue)
                add(i);
            break;
        default: // comments, references
            break;
        }
    }
    return State(quint64(quint32(scanState)) | (quint64(flags) << 32));
}
