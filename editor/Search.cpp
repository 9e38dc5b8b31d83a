#include "Search.h"

#include "Memo.h"

#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#include <immintrin.h>
#endif

namespace {

std::array<bool, 256> makeWordBreakChars() {
    std::array<bool, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[c] = !((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'));
    return t;
}

// The upper case of every code 0-255, worked out once: the scan folds each character it
// looks at, and most pages hold little else.
const std::array<char16_t, 256>& upperTable() {
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        for (int c = 0; c < 256; ++c)
            t[c] = QChar(char16_t(c)).toUpper().unicode();
        return t;
    }();
    return table;
}

// Kept out of line so that the scan loop stays small; reached only for characters above 255.
Q_NEVER_INLINE char16_t upperAbove255(char16_t c) {
    return QChar(c).toUpper().unicode();
}

// The find text prepared for one search: folded when case does not count, and the shifts of
// a Horspool scan keyed by a hash of the two (folded) characters at the window's end. A pair
// that is nowhere in the find text lets the window move on by almost its whole length, also
// on pages written in few letters. Pairs that share a hash share a shift, which only makes it
// shorter.
struct Pattern {
    Pattern(const QString& text, bool matchCase) : matchCase(matchCase) {
        chars.resize(text.size());
        for (qsizetype i = 0; i < text.size(); ++i)
            chars[i] = matchCase ? text.at(i).unicode() : FoldCase(text.at(i).unicode());
        const qsizetype m = chars.size();
        shift.fill(m - 1);
        lastShift = m - 1;
        for (qsizetype i = 1; i + 1 < m; ++i)
            shift[hash(chars[i - 1], chars[i])] = m - 1 - i;
        if (m >= 2) {
            const unsigned last = hash(chars[m - 2], chars[m - 1]);
            lastShift = shift[last];
            shift[last] = 0;
        }
    }
    static unsigned hash(char16_t a, char16_t b) {
        return (unsigned(b) - (unsigned(a) << 3)) & 0xff;
    }
    qsizetype size() const { return chars.size(); }

    bool matchCase;
    std::u16string chars;
    std::array<qsizetype, 256> shift;
    qsizetype lastShift; // after a failed compare where the last pair's hash came up
};

template <bool Fold> inline char16_t fold(char16_t c, const char16_t* up) {
    if constexpr (Fold)
        return c < 256 ? up[c] : upperAbove255(c);
    else
        return c;
}

// The first position p in [from, last] where the window buf[p, p + m) matches; m >= 2.
template <bool Fold>
qsizetype findFirstIn(const char16_t* buf, qsizetype from, qsizetype last, const Pattern& pat) {
    const qsizetype m = pat.size();
    const char16_t* p = pat.chars.data();
    const char16_t* up = upperTable().data();
    const qsizetype* shift = pat.shift.data();
    const char16_t* s = buf + from + m - 1; // the window's last character
    const char16_t* end = buf + last + m - 1;
    while (s <= end) {
        const qsizetype sh = shift[Pattern::hash(fold<Fold>(s[-1], up), fold<Fold>(s[0], up))];
        if (sh != 0) {
            s += sh;
            continue;
        }
        const char16_t* w = s - (m - 1);
        qsizetype i = 0;
        while (i < m && fold<Fold>(w[i], up) == p[i])
            ++i;
        if (i == m)
            return w - buf;
        s += pat.lastShift;
    }
    return -1;
}

#ifdef __SSE2__
// Looks at eight positions at a time for a first and a last character that can match, and
// compares the rest only there: the page streams through once at the speed of memory. With
// case ignored a character above 127 is always looked at, since some of them fold to ASCII.
struct CharFilter {
    explicit CharFilter(char16_t folded, bool matchCase) {
        if (matchCase) {
            exact = _mm_set1_epi16(short(folded));
            orMask = _mm_setzero_si128();
            anyHigh = false;
        } else if (folded >= 'A' && folded <= 'Z') {
            exact = _mm_set1_epi16(short(folded | 0x20));
            orMask = _mm_set1_epi16(0x20);
            anyHigh = true;
        } else {
            exact = _mm_set1_epi16(short(folded < 128 ? folded : 0xffff));
            orMask = _mm_setzero_si128();
            anyHigh = true;
        }
    }
    template <bool Fold> __m128i test(__m128i v) const {
        if constexpr (!Fold)
            return _mm_cmpeq_epi16(v, exact);
        __m128i hit = _mm_cmpeq_epi16(_mm_or_si128(v, orMask), exact);
        if (anyHigh) {
            const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(short(0xff80))),
                                                  _mm_setzero_si128());
            hit = _mm_or_si128(hit, _mm_andnot_si128(ascii, _mm_set1_epi16(-1)));
        }
        return hit;
    }
    __m128i exact, orMask;
    bool anyHigh;
};

#if defined(__GNUC__) && defined(__x86_64__)
bool haveAvx2() {
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

// Where the processor has it, 32 positions at a time: the first of them from which a first
// and a last character can match, or the end of the blocks.
__attribute__((target("avx2"))) qsizetype skipNoCandidatesAvx2(const char16_t* buf, qsizetype at,
                                                               qsizetype last, qsizetype m,
                                                               char16_t firstChar,
                                                               char16_t lastChar) {
    const __m256i f = _mm256_set1_epi16(short(firstChar));
    const __m256i l = _mm256_set1_epi16(short(lastChar));
    for (; at + 32 <= last + 1; at += 32) {
        const auto* p0 = reinterpret_cast<const __m256i*>(buf + at);
        const auto* p1 = reinterpret_cast<const __m256i*>(buf + at + m - 1);
        const __m256i h0 = _mm256_and_si256(_mm256_cmpeq_epi16(_mm256_loadu_si256(p0), f),
                                            _mm256_cmpeq_epi16(_mm256_loadu_si256(p1), l));
        const __m256i h1 = _mm256_and_si256(_mm256_cmpeq_epi16(_mm256_loadu_si256(p0 + 1), f),
                                            _mm256_cmpeq_epi16(_mm256_loadu_si256(p1 + 1), l));
        if (!_mm256_testz_si256(_mm256_or_si256(h0, h1), _mm256_or_si256(h0, h1)))
            break;
    }
    return at;
}
#endif

template <bool Fold>
qsizetype findFirstSimd(const char16_t* buf, qsizetype from, qsizetype last, const Pattern& pat) {
    const qsizetype m = pat.size();
    const char16_t* p = pat.chars.data();
    const char16_t* up = upperTable().data();
    const CharFilter first(p[0], !Fold), final(p[m - 1], !Fold);
    auto hits = [&](qsizetype q) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + q));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(buf + q + m - 1));
        return _mm_and_si128(first.test<Fold>(a), final.test<Fold>(b));
    };
    auto matches = [&](const char16_t* w) {
        qsizetype i = 0;
        while (i < m && fold<Fold>(w[i], up) == p[i])
            ++i;
        return i == m;
    };
    // The first match among the eight positions from q whose ends can match.
    auto verify = [&](qsizetype q, __m128i h) -> qsizetype {
        unsigned mask = unsigned(_mm_movemask_epi8(h));
        while (mask) {
            const int bit = __builtin_ctz(mask);
            if (matches(buf + q + bit / 2))
                return q + bit / 2;
            mask &= ~(3u << bit);
        }
        return -1;
    };
    qsizetype at = from;
#if defined(__GNUC__) && defined(__x86_64__)
    if constexpr (!Fold)
        if (haveAvx2())
            at = skipNoCandidatesAvx2(buf, at, last, m, p[0], p[m - 1]);
#endif
    // Four blocks of eight at a time: nothing can match almost everywhere.
    for (; at + 32 <= last + 1; at += 32) {
        const __m128i h0 = hits(at), h1 = hits(at + 8), h2 = hits(at + 16), h3 = hits(at + 24);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3))) == 0)
            continue;
        for (const auto& [q, h] : {std::pair{at, h0}, std::pair{at + 8, h1}, std::pair{at + 16, h2},
                                   std::pair{at + 24, h3}})
            if (const qsizetype found = verify(q, h); found >= 0)
                return found;
    }
    for (; at + 8 <= last + 1; at += 8)
        if (const qsizetype found = verify(at, hits(at)); found >= 0)
            return found;
    for (; at <= last; ++at)
        if (matches(buf + at))
            return at;
    return -1;
}
#endif

qsizetype findFirst(QStringView buf, qsizetype from, qsizetype last, const Pattern& pat) {
    if (from > last)
        return -1;
    const auto* b = reinterpret_cast<const char16_t*>(buf.utf16());
    if (pat.size() == 1) {
        const char16_t c = pat.chars[0];
        if (pat.matchCase) {
            const qsizetype at = buf.sliced(from, last + 1 - from).indexOf(QChar(c));
            return at < 0 ? -1 : from + at;
        }
        for (qsizetype i = from; i <= last; ++i)
            if (FoldCase(b[i]) == c)
                return i;
        return -1;
    }
#ifdef __SSE2__
    return pat.matchCase ? findFirstSimd<false>(b, from, last, pat)
                         : findFirstSimd<true>(b, from, last, pat);
#else
    return pat.matchCase ? findFirstIn<false>(b, from, last, pat)
                         : findFirstIn<true>(b, from, last, pat);
#endif
}

bool matchesAt(QStringView buf, qsizetype p, const Pattern& pat) {
    const qsizetype m = pat.size();
    if (p < 0 || p + m > buf.size())
        return false;
    for (qsizetype i = 0; i < m; ++i) {
        const char16_t c = buf.at(p + i).unicode();
        if ((pat.matchCase ? c : FoldCase(c)) != pat.chars[i])
            return false;
    }
    return true;
}

// What stands before the scan's starting position in the text being searched: nothing (the
// start is position 0) or a character. Replace All searches a page that it has changed before
// the starting position but not after it.
struct Before {
    bool atZero;
    QChar c;
};

// The downward scan. Without whole words it is the first match from start. With whole words
// the positions tried are those MoveToWordStart lands on: every word start after start, and
// the last possible position, where the step stops when its count runs out. So the first
// match at such a position that passes the boundary tests is the answer.
qsizetype scanDown(QStringView buf, qsizetype start, const Pattern& pat, bool wholeWord,
                   Before before) {
    const qsizetype n = buf.size();
    const qsizetype len = pat.size();
    const qsizetype count = n - start - len;
    if (count < 0 || start < 0 || start > n)
        return -1;
    const qsizetype last = start + count;
    if (!wholeWord)
        return findFirst(buf, start, last, pat);
    for (qsizetype from = count == 0 ? start : start + 1; from <= last;) {
        const qsizetype o = findFirst(buf, from, last, pat);
        if (o < 0)
            return -1;
        const bool afterBreak = o + len == n || IsWordBreak(buf.at(o + len));
        if (afterBreak) {
            if (o > start && IsWordBreak(buf.at(o - 1)) && !IsWordBreak(buf.at(o)))
                return o;
            if (o == last) {
                const bool beforeBreak =
                    o > start ? IsWordBreak(buf.at(o - 1)) : before.atZero || IsWordBreak(before.c);
                if (beforeBreak)
                    return o;
            }
        }
        from = o + 1;
    }
    return -1;
}

// The upward scan, position by position as the whole-word steps move.
qsizetype scanUp(QStringView buf, qsizetype start, const Pattern& pat, bool wholeWord) {
    if (start < 0 || start > buf.size())
        return -1;
    const qsizetype len = pat.size();
    qsizetype p = start;
    qsizetype count = start;
    qsizetype lastTried = -1;
    while (count >= 0) {
        if (wholeWord) {
            MoveToWordStart(buf, p, count, -1);
            // At the start of a page that begins with a separator the step hands back the
            // position tried last; trying it again would never end, and nothing lies below.
            if (lastTried >= 0 && p >= lastTried)
                return -1;
        }
        if (matchesAt(buf, p, pat)) {
            if (!wholeWord)
                return p;
            const bool beforeBreak = p == 0 || IsWordBreak(buf.at(p - 1));
            const bool afterBreak = p + len == buf.size() || IsWordBreak(buf.at(p + len));
            if (beforeBreak && afterBreak)
                return p;
        }
        lastTried = p;
        p -= 1;
        count -= 1;
    }
    return -1;
}

} // namespace

const std::array<bool, 256> WordBreakChars = makeWordBreakChars();

char16_t FoldCase(char16_t c) {
    return c < 256 ? upperTable()[c] : upperAbove255(c);
}

bool SameTextIgnoringCase(QStringView a, QStringView b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (FoldCase(a.at(i).unicode()) != FoldCase(b.at(i).unicode()))
            return false;
    return true;
}

void MoveToWordStart(QStringView Buf, qsizetype& P, qsizetype& Count, int Step) {
    if (Step > 0) {
        while (Count > 0 && !IsWordBreak(Buf.at(P))) {
            ++P;
            --Count;
        }
        while (Count > 0 && IsWordBreak(Buf.at(P))) {
            ++P;
            --Count;
        }
    } else {
        while (Count > 0 && IsWordBreak(Buf.at(P))) {
            --P;
            --Count;
        }
        while (Count > 0 && !IsWordBreak(Buf.at(P))) {
            --P;
            --Count;
        }
        if (P < Buf.size() && IsWordBreak(Buf.at(P))) {
            ++P;
            ++Count;
        }
    }
}

qsizetype ScanForText(QStringView Buf, qsizetype SelStart, qsizetype SelLength, const QString& Text,
                      TFindOptions Options) {
    if (Buf.size() <= 0 || Text.isEmpty())
        return -1;
    const Pattern pat(Text, Options & frMatchCase);
    const bool wholeWord = Options & frWholeWord;
    if (Options & frDown) {
        const qsizetype start = SelStart + SelLength;
        const Before before{start <= 0,
                            start > 0 && start <= Buf.size() ? Buf.at(start - 1) : QChar()};
        return scanDown(Buf, start, pat, wholeWord, before);
    }
    return scanUp(Buf, SelStart - Text.size(), pat, wholeWord);
}

bool LocateText(Memo& memo, const QString& findText, TFindOptions options) {
    if (findText.isEmpty())
        return false;
    // The memo keeps its page until it changes: searching again costs no copy.
    const QString page = memo.text();
    if (page.isEmpty())
        return false;
    const qsizetype p = ScanForText(page, memo.selStart(), memo.selLength(), findText, options);
    if (p < 0)
        return false;
    memo.setSelection(int(p), int(findText.size()));
    memo.scrollToCaret();
    return true;
}

ReplaceAllPlan PlanReplaceAll(QStringView page, qsizetype selStart, qsizetype selLength,
                              const QString& findText, const QString& replaceText,
                              TFindOptions options) {
    ReplaceAllPlan plan;
    const qsizetype n = page.size();
    const qsizetype len = findText.size();
    // An empty find text is nowhere in the page, not even in an empty selection.
    if (len == 0)
        return plan;
    selStart = qBound<qsizetype>(0, selStart, n);
    selLength = qBound<qsizetype>(0, selLength, n - selStart);

    const Pattern pat(findText, options & frMatchCase);
    const bool wholeWord = options & frWholeWord;
    qsizetype copied = 0; // the old page is accounted for up to here
    auto replaceAt = [&](qsizetype at) {
        if (plan.count == 0) {
            plan.editStart = at;
            copied = at;
            plan.newText.reserve((n - at) + (n - at) / qMax<qsizetype>(1, len) *
                                                qMax<qsizetype>(0, replaceText.size() - len));
        }
        plan.newText.append(page.mid(copied, at - copied));
        plan.newText.append(replaceText);
        copied = at + len;
        ++plan.count;
    };

    // The scan goes on in the old page from next; before it the new page has outLen
    // characters, the last of them lastChar.
    qsizetype next = selStart + selLength;
    qsizetype outLen = next;
    QChar lastChar = next > 0 ? page.at(next - 1) : QChar();
    if (selLength == len && SameTextIgnoringCase(page.mid(selStart, selLength), findText)) {
        replaceAt(selStart);
        outLen = selStart + replaceText.size();
        lastChar = !replaceText.isEmpty() ? replaceText.back()
                   : selStart > 0         ? page.at(selStart - 1)
                                          : QChar();
    }
    while (outLen + (n - next) > 0) {
        const qsizetype o = scanDown(page, next, pat, wholeWord, Before{outLen == 0, lastChar});
        if (o < 0)
            break;
        if (o > next) {
            outLen += o - next;
            lastChar = page.at(o - 1);
        }
        replaceAt(o);
        outLen += replaceText.size();
        if (!replaceText.isEmpty())
            lastChar = replaceText.back();
        next = o + len;
    }
    if (plan.count > 0) {
        plan.editEnd = copied;
        plan.caret = plan.editStart + plan.newText.size();
    }
    return plan;
}

bool ReplaceText(Memo& memo, const QString& findText, const QString& replaceText,
                 TFindOptions options) {
    if (options & frReplaceAll) {
        const ReplaceAllPlan plan = PlanReplaceAll(memo.text(), memo.selStart(), memo.selLength(),
                                                   findText, replaceText, options);
        if (plan.count == 0)
            return true;
        Memo::EditGroup group(memo);
        memo.setSelection(int(plan.editStart), int(plan.editEnd - plan.editStart));
        memo.replaceSelection(plan.newText);
        memo.setCaret(int(plan.caret));
        memo.scrollToCaret();
        return true;
    }
    // An empty find text is nowhere in the page, so an empty selection is no occurrence of it.
    if (!findText.isEmpty() && SameTextIgnoringCase(memo.selectedText(), findText)) {
        memo.replaceSelection(replaceText);
        memo.scrollToCaret();
    }
    return LocateText(memo, findText, options) || !(options & frReplace);
}
