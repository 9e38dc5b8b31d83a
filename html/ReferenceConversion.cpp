/*
 * Scanners and builders do the work here. findCharacters and findReferences walk a range and
 * report each piece through a Take callback. convertWhole collects the pieces of a selection into
 * a full string, while convertPage collects those of a page into one replaced stretch plus a list
 * of pieces, which ConvertedPage::map later uses to move positions. Both builders copy the text
 * between pieces from the last end reported, so pieces must arrive in ascending order without
 * overlapping. The scanners read only the input, so a replacement is not scanned again.
 */
#include "ReferenceConversion.h"

#include "CharacterReferences.h"
#include "HtmlElements.h"
#include "HtmlTokens.h"

#include <functional>

namespace {

// Calls take(start, end, replacement) for each piece of [from, to) of text to convert.
using Take = std::function<void(int, int, const QString&)>;

bool isMarkupCharacter(char32_t c) {
    return c == U'<' || c == U'>' || c == U'&' || c == U'"';
}

// With markupToo false the four mark-up characters stay as they are, so a reference already in a
// page's text, such as &eacute;, does not become &amp;eacute;. With it true, a selected "&"
// becomes a reference even where it begins one.
void findCharacters(QStringView text, int from, int to, bool markupToo, const Take& take) {
    for (int i = from; i < to; ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            if (markupToo && isMarkupCharacter(u))
                take(i, i + 1, ReferenceConversion::referenceFor(u));
            continue;
        }
        char32_t c = u;
        int length = 1;
        // A pair counts only if both halves lie before to. The halves D83D DE00 join to 0x1F600,
        // decimal 128512; take gets both units as one piece, and the loop then steps over the
        // second.
        if (QChar::isHighSurrogate(u) && i + 1 < to &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            c = QChar::surrogateToUcs4(u, text[i + 1].unicode());
            length = 2;
        } else if (QChar::isSurrogate(u)) {
            continue; // half a character: no reference stands for it
        }
        take(i, i + length, ReferenceConversion::referenceFor(c));
        i += length - 1;
    }
}

// What a browser makes of the numbers 0x80 to 0x9F in a numeric reference: the characters of
// windows-1252 at those bytes (0 where the standard leaves the control character).
constexpr char16_t kC1[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                              0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                              0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                              0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Whether c may stand in the page as itself: no control character, no half of one, none of
// the numbers that are no character.
bool writable(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c > 0x10FFFF)
        return false;
    if (c >= 0xD800 && c <= 0xDFFF)
        return false;
    // The mask drops the lowest bit and everything above 16 bits, so the last two numbers of every
    // plane match: 0xFFFE, 0xFFFF, 0x1FFFE, 0x1FFFF and so on.
    if ((c >= 0xFDD0 && c <= 0xFDEF) || (c & 0xFFFE) == 0xFFFE)
        return false;
    return true;
}

// ASCII digits only, since a QChar can also be a decimal digit of another script, which a numeric
// reference does not allow.
bool isDigit(QChar c, bool hex) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') ||
           (hex && ((u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')));
}

bool isAlphanumeric(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

// The characters the reference at i (an "&") stands for, and its end; empty when it is none
// to convert.
QString referenceAt(QStringView text, int i, int to, int* end) {
    int j = i + 1;
    if (j < to && text[j] == u'#') {
        ++j;
        const bool hex = j < to && (text[j] == u'x' || text[j] == u'X');
        if (hex)
            ++j;
        const int digits = j;
        char32_t c = 0;
        while (j < to && isDigit(text[j], hex)) {
            c = c * (hex ? 16 : 10) + char32_t(text[j].digitValue() >= 0
                                                   ? text[j].digitValue()
                                                   : (text[j].toLower().unicode() - u'a' + 10));
            // Clamping at each digit keeps c from overflowing however many digits follow: 0x110000
            // times 16 still fits, is clamped again, and writable refuses it at the end.
            if (c > 0x10FFFF)
                c = 0x110000; // too large, and kept so
            ++j;
        }
        // Refuses "&#;" and "&#x;", which have no digits, and a number whose ";" is absent or lies
        // at or beyond to.
        if (j == digits || j >= to || text[j] != u';')
            return {};
        *end = j + 1;
        // &#128; gives index 0 and so the euro sign, 0x20AC. &#129; finds 0 in the table, stays
        // 0x81 and is refused by writable.
        if (c >= 0x80 && c <= 0x9F && kC1[c - 0x80])
            c = kC1[c - 0x80];
        if (!writable(c) || isMarkupCharacter(c))
            return {};
        return QString::fromUcs4(&c, 1);
    }
    while (j < to && isAlphanumeric(text[j]))
        ++j;
    if (j == i + 1 || j >= to || text[j] != u';')
        return {};
    // The length j - i takes in the ";", so the name is looked up together with it.
    const CharacterReferences::Reference* r = CharacterReferences::find(text.sliced(i + 1, j - i));
    // A mark-up character is refused only when it stands alone; a reference to two characters may
    // begin with one.
    if (!r || !writable(r->first) || (r->second == 0 && isMarkupCharacter(r->first)))
        return {};
    *end = j + 1;
    return r->characters();
}

void findReferences(QStringView text, int from, int to, const Take& take) {
    for (qsizetype k = text.indexOf(u'&', from); k >= 0 && k < to; k = text.indexOf(u'&', k + 1)) {
        int end = 0;
        const QString characters = referenceAt(text, int(k), to, &end);
        if (characters.isEmpty())
            continue;
        take(int(k), end, characters);
        // The search resumes at k + 1, which is the piece's end. After a refusal k stays put, so
        // in "&&eacute;" the second "&" is still tried.
        k = end - 1;
    }
}

QString convertWhole(QStringView text, const std::function<void(const Take&)>& find) {
    QString out;
    int copied = 0;
    find([&](int start, int end, const QString& replacement) {
        out += text.sliced(copied, start - copied);
        out += replacement;
        copied = end;
    });
    out += text.sliced(copied);
    return out;
}

// Runs find over each stretch of the page's text.
void eachTextStretch(QStringView page, const std::function<void(int, int)>& stretch) {
    // Text is whatever lies between tokens: text holds the end of the last token, and a gap before
    // the next one is a stretch. Stretches therefore come in page order, as the builders need.
    HtmlTokenizer tokens(page);
    HtmlToken t;
    int text = 0;
    while (tokens.next(t)) {
        if (t.start > text)
            stretch(text, t.start);
        text = t.end;
        if (t.kind == HtmlToken::RawText) {
            const HtmlElements::Element* e = HtmlElements::find(t.name(page));
            if (e && e->content() == HtmlElements::Content::EscapableRawText)
                stretch(t.start, t.end);
        }
    }
    // A tag or comment the page ends inside ran to its end; past the last token is text.
    if (text < page.size())
        stretch(text, int(page.size()));
}

ConvertedPage convertPage(QStringView page, bool toReferences) {
    ConvertedPage result;
    QString middle;
    int copied = -1;
    const Take take = [&](int start, int end, const QString& replacement) {
        // The first piece fixes the start, so the middle runs from the first piece to the end of
        // the last, with any tags between them copied unchanged. With no piece, start and end stay
        // 0 and the text empty.
        if (copied < 0) {
            result.start = start;
            copied = start;
        }
        middle += page.sliced(copied, start - copied);
        middle += replacement;
        copied = end;
        result.end = end;
        result.pieces.push_back({start, end, int(replacement.size())});
    };
    eachTextStretch(page, [&](int from, int to) {
        if (toReferences)
            findCharacters(page, from, to, false, take);
        else
            findReferences(page, from, to, take);
    });
    result.count = int(result.pieces.size());
    result.text = middle;
    return result;
}

} // namespace

// Sums the growth of the pieces that end at or before pos. If "é" at 1 became the eight characters
// of &eacute;, the piece is {1, 2, 8}: position 1 stays 1, and position 2 becomes 9. The early
// break relies on the pieces being in order.
int ConvertedPage::map(int pos) const {
    int shift = 0;
    for (const Piece& p : pieces) {
        if (pos < p.end) {
            if (pos > p.start)
                return p.start + shift + p.length; // inside a piece: after what it became
            break;
        }
        shift += p.length - (p.end - p.start);
    }
    return pos + shift;
}

QString ReferenceConversion::referenceFor(char32_t c) {
    if (const CharacterReferences::Reference* r = CharacterReferences::nameFor(c))
        return QLatin1Char('&') + QString::fromLatin1(r->name);
    return QStringLiteral("&#%1;").arg(uint(c));
}

QString ReferenceConversion::toReferences(QStringView selection) {
    return convertWhole(selection, [&](const Take& take) {
        findCharacters(selection, 0, int(selection.size()), true, take);
    });
}

QString ReferenceConversion::toCharacters(QStringView selection) {
    return convertWhole(selection, [&](const Take& take) {
        findReferences(selection, 0, int(selection.size()), take);
    });
}

ConvertedPage ReferenceConversion::pageToReferences(QStringView page) {
    return convertPage(page, true);
}

ConvertedPage ReferenceConversion::pageToCharacters(QStringView page) {
    return convertPage(page, false);
}
