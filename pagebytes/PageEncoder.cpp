#include "PageEncoder.h"

#include "BlockWriter.h"
#include "Exception.h"

#include <array>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace PageFile {

namespace {

// windows-1252's bytes 0x80 to 0x9F; the five it leaves undefined stand for themselves.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The windows-1252 byte of c, or -1.
int cp1252Byte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[size_t(i)] == c)
            return 0x80 + i;
    return -1;
}

bool canWrite(char32_t c, Encoding encoding) {
    switch (encoding) {
    case Encoding::Utf8:
        return !(c >= 0xD800 && c <= 0xDFFF);
    case Encoding::Latin1:
        return c <= 0xFF;
    case Encoding::Windows1252:
        return c <= 0xFFFF && cp1252Byte(char16_t(c)) >= 0;
    }
    return false;
}

// The code point at i and its length in UTF-16 code units; an unpaired surrogate stands alone.
char32_t codePointAt(QStringView text, qsizetype i, int* units) {
    const char16_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
        QChar::isLowSurrogate(text[i + 1].unicode())) {
        *units = 2;
        return QChar::surrogateToUcs4(c, text[i + 1].unicode());
    }
    *units = 1;
    return c;
}

// The text control's line break, written CR LF or LF.
constexpr char16_t kLineBreak = 0x2029;

[[noreturn]] void cannotWrite(Encoding encoding) {
    throw EConvertError(QStringLiteral("The page holds characters that %1 cannot write")
                            .arg(encodingName(encoding)));
}

// Scans and encoder take a page sixteen code units at a time where they can: most of a page is
// ASCII, or a run that one test finds writable, and its bytes are its code units narrowed.
constexpr qsizetype kRun = 16;

#ifdef __SSE2__

struct Run {
    __m128i a, b;
};

Q_ALWAYS_INLINE Run loadRun(const char16_t* s) {
    return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)),
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 8))};
}

// Whether every unit of v is below limit, a power of two up to 0x8000: a saturating add
// carries exactly those at or above it into the top bit.
Q_ALWAYS_INLINE bool allBelow(__m128i v, char16_t limit) {
    const __m128i raised = _mm_adds_epu16(v, _mm_set1_epi16(short(0x8000 - limit)));
    return (_mm_movemask_epi8(raised) & 0xAAAA) == 0;
}

// Whether a unit of v, masked, equals value.
Q_ALWAYS_INLINE bool anyMasked(__m128i v, char16_t mask, char16_t value) {
    const __m128i hit = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(short(mask))),
                                        _mm_set1_epi16(short(value)));
    return _mm_movemask_epi8(hit) != 0;
}

Q_ALWAYS_INLINE bool anyUnit(const Run& r, char16_t value) {
    const __m128i v = _mm_set1_epi16(short(value));
    return _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi16(r.a, v), _mm_cmpeq_epi16(r.b, v))) != 0;
}

// Whether encoding writes each unit of r as its own byte, with nothing carried between units:
// ASCII; for ISO-8859-1 anything below U+0100; for windows-1252 that less U+0080 to U+009F.
Q_ALWAYS_INLINE bool narrowRun(const Run& r, Encoding encoding) {
    const __m128i both = _mm_or_si128(r.a, r.b);
    if (allBelow(both, 0x80))
        return true;
    switch (encoding) {
    case Encoding::Utf8:
        return false;
    case Encoding::Latin1:
        return allBelow(both, 0x100);
    case Encoding::Windows1252:
        return allBelow(both, 0x100) && !anyMasked(r.a, 0xFFE0, 0x80) &&
               !anyMasked(r.b, 0xFFE0, 0x80);
    }
    return false;
}

// For the scan: whether r holds no character encoding cannot write, so that a run without
// surrogates is passed over in UTF-8 too.
Q_ALWAYS_INLINE bool writableRun(const Run& r, Encoding encoding) {
    if (encoding == Encoding::Utf8)
        return !anyMasked(r.a, 0xF800, 0xD800) && !anyMasked(r.b, 0xF800, 0xD800);
    return narrowRun(r, encoding);
}

// For the encoder: when encoding writes each unit of the run at s + i as a byte of its own,
// stores those bytes at o and moves i and o past the run. Where breaks are LF, the CR of page
// text's CR LF is no byte of the file, so a run holding one is not narrow.
template <typename Byte>
Q_ALWAYS_INLINE bool storeNarrowRun(const char16_t* s, qsizetype& i, qsizetype n, Byte*& o,
                                    Encoding encoding, bool lf) {
    if (i + kRun > n)
        return false;
    const Run r = loadRun(s + i);
    if (!narrowRun(r, encoding) || (lf && anyUnit(r, u'\r')))
        return false;
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(r.a, r.b));
    o += kRun;
    i += kRun;
    return true;
}

#endif

// Looks through a page given in pieces for a character encoding cannot write. A surrogate
// pair may be split between two pieces.
class Scan {
public:
    // pairs: whether a surrogate pair is a character; else every surrogate counts as one
    // encoding cannot write.
    Scan(Encoding encoding, bool pairs) : m_encoding(encoding), m_pairs(pairs) {}

    void add(QStringView piece) {
        const char16_t* const s = piece.utf16();
        const qsizetype n = piece.size();
        qsizetype i = 0;
        while (i < n && !m_bad) {
#ifdef __SSE2__
            if (!m_high && i + kRun <= n && writableRun(loadRun(s + i), m_encoding)) {
                i += kRun;
                continue;
            }
#endif
            for (const qsizetype end = qMin(n, i + kRun); i < end && !m_bad; ++i)
                m_bad = !unit(s[i]);
        }
    }

    bool allWritable() const {
        return !m_bad && !m_high;
    }

private:
    bool unit(char16_t c) {
        switch (m_encoding) {
        case Encoding::Utf8:
            if (!m_pairs)
                return !QChar::isSurrogate(c);
            if (m_high) {
                m_high = false;
                return QChar::isLowSurrogate(c);
            }
            m_high = QChar::isHighSurrogate(c);
            return !QChar::isLowSurrogate(c);
        case Encoding::Latin1:
            return c <= 0xFF || c == kLineBreak;
        case Encoding::Windows1252:
            return c == kLineBreak || cp1252Byte(c) >= 0;
        }
        return false;
    }

    Encoding m_encoding;
    bool m_pairs;
    bool m_bad = false;
    bool m_high = false; // the last unit was a high surrogate
};

// Encodes a page given in pieces into the blocks of a BlockWriter; each U+2029 becomes the line
// break. A surrogate pair may be split between two pieces. Page text gives each break as CR LF
// (the text control holds no CR of its own: every CR it is given becomes a break), so with LF
// breaks its CRs are left out.
class Encoder {
public:
    Encoder(Encoding encoding, LineBreak lineBreak, SafeFile& file)
        : m_encoding(encoding), m_lf(lineBreak == LineBreak::Lf), m_writer(file, kBlock + kSlack),
          m_block(m_writer.block()), m_out(m_block) {}

    void add(QStringView piece) {
        const char16_t* s = piece.utf16();
        qsizetype n = piece.size();
        while (n > 0) {
            // No unit takes more than three bytes; a low surrogate ending a pair begun in an
            // earlier block takes four, which the slack holds.
            const qsizetype room = (m_block + kBlock - m_out) / 3;
            if (room == 0) {
                m_writer.hand(m_out - m_block);
                m_block = m_out = m_writer.block();
                continue;
            }
            const qsizetype k = qMin(n, room);
            if (m_encoding == Encoding::Utf8)
                encodeUtf8(s, k);
            else
                encodeNarrow(s, k);
            s += k;
            n -= k;
        }
    }

    void finish() {
        if (m_high)
            cannotWrite(m_encoding);
        m_writer.finish(m_out - m_block);
    }

private:
    // Large blocks, for few system calls, that stay in the cache.
    static constexpr qsizetype kBlock = 256 * 1024;
    static constexpr qsizetype kSlack = 8;

    void encodeNarrow(const char16_t* s, qsizetype n) {
        char* o = m_out;
        const bool latin1 = m_encoding == Encoding::Latin1;
        for (qsizetype i = 0; i < n;) {
#ifdef __SSE2__
            if (storeNarrowRun(s, i, n, o, m_encoding, m_lf))
                continue;
#endif
            for (const qsizetype end = qMin(n, i + kRun); i < end; ++i) {
                const char16_t c = s[i];
                if (c == kLineBreak) {
                    if (!m_lf)
                        *o++ = '\r';
                    *o++ = '\n';
                    continue;
                }
                if (c == u'\r' && m_lf)
                    continue;
                const int b = latin1 ? (c <= 0xFF ? int(c) : -1) : cp1252Byte(c);
                if (b < 0)
                    cannotWrite(m_encoding);
                *o++ = char(b);
            }
        }
        m_out = o;
    }

    void encodeUtf8(const char16_t* s, qsizetype n) {
        auto* o = reinterpret_cast<uchar*>(m_out);
        for (qsizetype i = 0; i < n;) {
#ifdef __SSE2__
            if (!m_high && storeNarrowRun(s, i, n, o, m_encoding, m_lf))
                continue;
#endif
            for (const qsizetype end = qMin(n, i + kRun); i < end; ++i) {
                const char16_t c = s[i];
                if (m_high) {
                    if (!QChar::isLowSurrogate(c))
                        cannotWrite(m_encoding);
                    const char32_t u = QChar::surrogateToUcs4(m_high, c);
                    *o++ = uchar(0xF0 | (u >> 18));
                    *o++ = uchar(0x80 | ((u >> 12) & 0x3F));
                    *o++ = uchar(0x80 | ((u >> 6) & 0x3F));
                    *o++ = uchar(0x80 | (u & 0x3F));
                    m_high = 0;
                } else if (c < 0x80) {
                    if (c != u'\r' || !m_lf)
                        *o++ = uchar(c);
                } else if (c < 0x800) {
                    *o++ = uchar(0xC0 | (c >> 6));
                    *o++ = uchar(0x80 | (c & 0x3F));
                } else if (c == kLineBreak) {
                    if (!m_lf)
                        *o++ = '\r';
                    *o++ = '\n';
                } else if (QChar::isHighSurrogate(c)) {
                    m_high = c;
                } else if (QChar::isLowSurrogate(c)) {
                    cannotWrite(m_encoding);
                } else {
                    *o++ = uchar(0xE0 | (c >> 12));
                    *o++ = uchar(0x80 | ((c >> 6) & 0x3F));
                    *o++ = uchar(0x80 | (c & 0x3F));
                }
            }
        }
        m_out = reinterpret_cast<char*>(o);
    }

    Encoding m_encoding;
    bool m_lf;
    BlockWriter m_writer;
    char* m_block;       // the block being filled
    char* m_out;         // where in it the next byte goes
    char16_t m_high = 0; // a high surrogate waiting for its low one
};

} // namespace

Unencodable findUnencodable(QStringView text, Encoding encoding) {
    Unencodable u;
    const char16_t* d = reinterpret_cast<const char16_t*>(text.data());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        // Most of a page is ASCII, or outside the surrogates for UTF-8: passed over quickly.
        const char16_t c16 = d[i];
        if (encoding == Encoding::Utf8 ? (c16 < 0xD800 || c16 > 0xDFFF) : c16 < 0x80) {
            ++i;
            continue;
        }
        int units = 1;
        const char32_t c = codePointAt(text, i, &units);
        if (!canWrite(c, encoding)) {
            if (u.count++ == 0) {
                u.first = i;
                u.firstChar = c;
            }
            u.end = i + units;
        }
        i += units;
    }
    return u;
}

QString withReferences(QStringView text, Encoding encoding) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        int units = 1;
        const char32_t c = codePointAt(text, i, &units);
        if (canWrite(c, encoding))
            out += text.sliced(i, units);
        else
            out += QStringLiteral("&#%1;").arg(uint(c));
        i += units;
    }
    return out;
}

bool canWriteAll(const Pieces& page, Encoding encoding) {
    Scan scan(encoding, true);
    page([&](QStringView piece) { scan.add(piece); });
    return scan.allWritable();
}

bool surelyWritable(const Pieces& characters, Encoding encoding) {
    Scan scan(encoding, false);
    characters([&](QStringView piece) { scan.add(piece); });
    return scan.allWritable();
}

void encode(const Pieces& page, Encoding encoding, LineBreak lineBreak, SafeFile& file) {
    Encoder encoder(encoding, lineBreak, file);
    page([&](QStringView piece) { encoder.add(piece); });
    encoder.finish();
}

QString fromWindows1252(QByteArrayView bytes) {
    // Latin-1 but for 0x80 to 0x9F, which are rare: Qt's fast Latin-1 pass, then those mended.
    QString text = QString::fromLatin1(bytes);
    QChar* t = text.data();
    for (qsizetype i = 0, n = text.size(); i < n; ++i) {
        const char16_t c = t[i].unicode();
        if (c >= 0x80 && c < 0xA0)
            t[i] = QChar(kCp1252High[c - 0x80]);
    }
    return text;
}

} // namespace PageFile
