#include "CharacterReferences.h"

#include <algorithm>
#include <vector>

namespace {

using Entry = CharacterReferences::Reference;
struct NameOf {
    char32_t character;
    int entry; // into kReferences
};

#include "CharacterReferenceTable.inc"

constexpr const Entry* kBegin = kReferences;
constexpr const Entry* kEnd = kReferences + sizeof(kReferences) / sizeof(kReferences[0]);

// The byte of a name at i, 0 past its end: names sharing their first i bytes are sorted by it.
unsigned byteAt(const Entry& e, size_t i) {
    return static_cast<unsigned char>(e.name[i]);
}

// Those of [from, to), all sharing their first i bytes, whose byte at i is c.
CharacterReferences::Range narrow(const Entry* from, const Entry* to, size_t i, char16_t c) {
    const Entry* lo = std::lower_bound(
        from, to, c, [i](const Entry& e, char16_t ch) { return byteAt(e, i) < unsigned(ch); });
    const Entry* hi = std::upper_bound(
        lo, to, c, [i](char16_t ch, const Entry& e) { return unsigned(ch) < byteAt(e, i); });
    return {lo, hi};
}

// The names by their first byte, so that a look-up starts among a few dozen names instead of
// all of them: the scanner looks one up at every & of a page.
CharacterReferences::Range byFirst(char16_t c) {
    static const std::vector<CharacterReferences::Range> ranges = [] {
        std::vector<CharacterReferences::Range> r(128);
        for (unsigned b = 0; b < 128; ++b)
            r[b] = narrow(kBegin, kEnd, 0, char16_t(b));
        return r;
    }();
    return ranges[c];
}

bool isAsciiAlphanumeric(char16_t c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

} // namespace

QString CharacterReferences::Reference::characters() const {
    char32_t both[2] = {first, second};
    return QString::fromUcs4(both, second ? 2 : 1);
}

CharacterReferences::Range CharacterReferences::all() {
    return {kBegin, kEnd};
}

CharacterReferences::Range CharacterReferences::startingWith(QStringView prefix) {
    Range r{kBegin, kEnd};
    for (qsizetype i = 0; i < prefix.size() && !r.empty(); ++i) {
        const char16_t c = prefix[i].unicode();
        if (c == 0 || c > 0x7f)
            return {kEnd, kEnd};
        r = narrow(r.first, r.last, size_t(i), c);
    }
    return r;
}

const CharacterReferences::Reference* CharacterReferences::find(QStringView name) {
    const Range r = startingWith(name);
    // The shortest name of those that start so sorts first.
    if (r.empty() || byteAt(*r.first, size_t(name.size())) != 0)
        return nullptr;
    return r.first;
}

const CharacterReferences::Reference* CharacterReferences::longestMatch(QStringView text,
                                                                        bool inAttributeValue) {
    const Entry* found = nullptr;
    qsizetype length = 0;
    Range r{kBegin, kEnd};
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == 0 || c > 0x7f)
            break;
        r = i == 0 ? byFirst(c) : narrow(r.first, r.last, size_t(i), c);
        if (r.empty())
            break;
        if (byteAt(*r.first, size_t(i) + 1) == 0) {
            found = r.first;
            length = i + 1;
        }
    }
    if (found && inAttributeValue && found->legacy() && length < text.size() &&
        (text[length] == u'=' || isAsciiAlphanumeric(text[length].unicode())))
        return nullptr;
    return found;
}

const CharacterReferences::Reference* CharacterReferences::nameFor(char32_t c) {
    const NameOf* begin = kNameOf;
    const NameOf* end = kNameOf + sizeof(kNameOf) / sizeof(kNameOf[0]);
    const NameOf* at = std::lower_bound(
        begin, end, c, [](const NameOf& n, char32_t ch) { return n.character < ch; });
    if (at == end || at->character != c)
        return nullptr;
    return &kReferences[at->entry];
}
