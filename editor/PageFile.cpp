#include "PageFile.h"

#include "Errors.h"
#include "SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <array>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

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

bool isSpace(char32_t c) {
    return c == 0x09 || c == 0x0A || c == 0x0C || c == 0x0D || c == 0x20;
}

bool isAsciiLetter(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char32_t lower(char32_t c) {
    return (c >= 'A' && c <= 'Z') ? c + 32 : c;
}

// Browsers' prescan of a page's first bytes for its <meta> charset, over bytes or over the
// characters of page text (the declaration is ASCII, so both give the same answer).
template <typename Unit> class Prescan {
public:
    Prescan(const Unit* data, qsizetype size) : m_d(data), m_n(size) {}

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
                pos += 5;
                Declaration d;
                switch (meta(pos, d)) {
                case Outcome::Declared:
                    return d;
                case Outcome::End:
                    return {};
                case Outcome::None:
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
    enum class Got { Attribute, None, End };
    enum class Outcome { Declared, None, End };
    struct Attribute {
        QString name;
        QString value;
        qsizetype valueStart = 0;
    };

    char32_t at(qsizetype i) const {
        if constexpr (sizeof(Unit) == 1)
            return uchar(m_d[i]);
        else
            return m_d[i].unicode();
    }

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
            if (c == '=' && !a.name.isEmpty()) {
                ++pos;
                break;
            }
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
        if (first == '>')
            return Got::Attribute;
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
            if (got == Got::End)
                return Outcome::End;
            if (got == Got::None)
                break;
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
        d.encoding = encodingForLabel(trimmed);
        d.labelStart = labelStart + lead;
        d.labelLength = trimmed.size();
        return Outcome::Declared;
    }

    // The charset named in a Content-Type value: "text/html; charset=utf-8".
    static bool charsetInContent(const QString& v, qsizetype& start, qsizetype& length) {
        qsizetype i = 0;
        for (;;) {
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
        start = i;
        length = e - i;
        return true;
    }

    const Unit* m_d;
    qsizetype m_n;
};

// Where bytes stop being UTF-8 (-1: they are UTF-8 throughout), strictly: no overlong forms,
// no surrogates, nothing past U+10FFFF, so that writing the text back gives the same bytes.
qsizetype firstNonUtf8(QByteArrayView bytes, bool* ascii) {
    const auto* d = reinterpret_cast<const uchar*>(bytes.data());
    const qsizetype n = bytes.size();
    bool onlyAscii = true;
    for (qsizetype i = 0; i < n;) {
        const uchar b = d[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        onlyAscii = false;
        int more;
        uchar lo = 0x80, hi = 0xBF; // the range of the second byte
        if (b >= 0xC2 && b <= 0xDF) {
            more = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            more = 2;
            if (b == 0xE0)
                lo = 0xA0;
            else if (b == 0xED)
                hi = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            more = 3;
            if (b == 0xF0)
                lo = 0x90;
            else if (b == 0xF4)
                hi = 0x8F;
        } else {
            return i;
        }
        if (i + more >= n)
            return i;
        if (d[i + 1] < lo || d[i + 1] > hi)
            return i;
        for (int k = 2; k <= more; ++k)
            if (d[i + k] < 0x80 || d[i + k] > 0xBF)
                return i;
        i += 1 + more;
    }
    if (ascii)
        *ascii = onlyAscii;
    return -1;
}

QString decodeCp1252(QByteArrayView bytes) {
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

// The text with every lone CR and lone LF made CR LF; shared, not copied, when there is none.
QString withCrLf(QString text) {
    const qsizetype n = text.size();
    const QChar* t = text.constData();
    qsizetype lone = 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (t[i] == QLatin1Char('\r')) {
            if (i + 1 < n && t[i + 1] == QLatin1Char('\n'))
                ++i;
            else
                ++lone;
        } else if (t[i] == QLatin1Char('\n')) {
            ++lone;
        }
    }
    if (lone == 0)
        return text;
    QString out(n + lone, Qt::Uninitialized);
    QChar* o = out.data();
    for (qsizetype i = 0; i < n; ++i) {
        if (t[i] == QLatin1Char('\r') || t[i] == QLatin1Char('\n')) {
            *o++ = QLatin1Char('\r');
            *o++ = QLatin1Char('\n');
            if (t[i] == QLatin1Char('\r') && i + 1 < n && t[i + 1] == QLatin1Char('\n'))
                ++i;
        } else {
            *o++ = t[i];
        }
    }
    return out;
}

// The line (from 1) of position pos in bytes or text with line breaks of any kind.
template <typename Seq> qsizetype lineOf(const Seq& s, qsizetype pos) {
    qsizetype line = 1;
    for (qsizetype i = 0; i < pos && i < qsizetype(s.size()); ++i) {
        if (s[i] == '\n' || (s[i] == '\r' && !(i + 1 < qsizetype(s.size()) && s[i + 1] == '\n')))
            ++line;
    }
    return line;
}

QString codePointName(char32_t c) {
    return QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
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

// The text control's line break, written CR LF.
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

// Writes blocks of bytes to a file on a thread of its own, so that the system's copying of one
// block into the file overlaps the making of the next. Two blocks take turns: one is filled
// while the other is written. A page that fits in one block is written without a thread.
class BlockWriter {
public:
    BlockWriter(SafeFile& file, qsizetype blockSize)
        : m_file(file), m_blocks{QByteArray(blockSize, Qt::Uninitialized), QByteArray()} {}

    ~BlockWriter() {
        // After a failure too: the block being written is finished, the thread ends.
        if (m_thread.joinable()) {
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_stop = true;
            }
            m_wake.notify_one();
            m_thread.join();
        }
    }

    BlockWriter(const BlockWriter&) = delete;
    BlockWriter& operator=(const BlockWriter&) = delete;

    // The block to fill.
    char* block() { return m_blocks[m_filling].data(); }

    // Hands over the first size bytes of the block filled; block() is then the other one,
    // once it has been written.
    void hand(qsizetype size) {
        if (!m_thread.joinable() && !m_alone) {
            try {
                m_blocks[1] = QByteArray(m_blocks[0].size(), Qt::Uninitialized);
                m_thread = std::thread([this] { run(); });
            } catch (const std::system_error&) {
                m_alone = true; // no thread to be had: written here, as it comes
            }
        }
        if (m_alone) {
            m_file.write(block(), size);
            return;
        }
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_done.wait(lock, [this] { return m_pending == nullptr; });
            m_pending = m_blocks[m_filling].constData();
            m_pendingSize = size;
        }
        m_wake.notify_one();
        m_filling ^= 1;
    }

    // Writes the last size bytes of the block filled, after everything handed over before.
    void finish(qsizetype size) {
        if (m_thread.joinable()) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_done.wait(lock, [this] { return m_pending == nullptr; });
        }
        m_file.write(block(), size);
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_pending != nullptr || m_stop; });
            if (m_pending == nullptr)
                return;
            const char* data = m_pending;
            const qsizetype size = m_pendingSize;
            lock.unlock();
            m_file.write(data, size);
            lock.lock();
            m_pending = nullptr;
            m_done.notify_one();
        }
    }

    SafeFile& m_file;
    QByteArray m_blocks[2];
    int m_filling = 0;
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake; // a block is handed over, or the thread is to end
    std::condition_variable m_done; // the block handed over is written
    const char* m_pending = nullptr;
    qsizetype m_pendingSize = 0;
    bool m_stop = false;
    bool m_alone = false;
};

// Encodes a page given in pieces into the blocks of a BlockWriter; each U+2029 becomes CR LF.
// A surrogate pair may be split between two pieces.
class Encoder {
public:
    Encoder(Encoding encoding, SafeFile& file)
        : m_encoding(encoding), m_writer(file, kBlock + kSlack), m_block(m_writer.block()),
          m_out(m_block) {}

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
            if (i + kRun <= n) {
                const Run r = loadRun(s + i);
                if (narrowRun(r, m_encoding)) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(r.a, r.b));
                    o += kRun;
                    i += kRun;
                    continue;
                }
            }
#endif
            for (const qsizetype end = qMin(n, i + kRun); i < end; ++i) {
                const char16_t c = s[i];
                if (c == kLineBreak) {
                    *o++ = '\r';
                    *o++ = '\n';
                    continue;
                }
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
            if (!m_high && i + kRun <= n) {
                const Run r = loadRun(s + i);
                if (narrowRun(r, m_encoding)) {
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(o), _mm_packus_epi16(r.a, r.b));
                    o += kRun;
                    i += kRun;
                    continue;
                }
            }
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
                    *o++ = uchar(c);
                } else if (c < 0x800) {
                    *o++ = uchar(0xC0 | (c >> 6));
                    *o++ = uchar(0x80 | (c & 0x3F));
                } else if (c == kLineBreak) {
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
    BlockWriter m_writer;
    char* m_block;       // the block being filled
    char* m_out;         // where in it the next byte goes
    char16_t m_high = 0; // a high surrogate waiting for its low one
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
    return std::nullopt;
}

Declaration findDeclaration(QByteArrayView head) {
    return Prescan<char>(head.data(), head.size()).run();
}

Declaration findDeclaration(QStringView head) {
    return Prescan<QChar>(head.data(), head.size()).run();
}

qsizetype prescanLength(QStringView text, Encoding encoding) {
    if (encoding != Encoding::Utf8)
        return qMin(text.size(), kPrescanBytes);
    qsizetype bytes = 0, i = 0;
    while (i < text.size()) {
        int units = 1;
        const char32_t c = codePointAt(text, i, &units);
        const int width = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (bytes + width > kPrescanBytes)
            break;
        bytes += width;
        i += units;
    }
    return i;
}

Encoding encodingOf(QStringView text, Encoding current) {
    if (!text.isEmpty() && text.front() == QChar(0xFEFF))
        return Encoding::Utf8;
    const Declaration d = findDeclaration(text.first(prescanLength(text, current)));
    return d.encoding.value_or(current);
}

Page read(const QString& path) {
    const QString cannotOpen = QStringLiteral("Cannot open file %1").arg(path);
    const QFileInfo info(path);
    if (info.isDir())
        throw EFOpenError(cannotOpen + QStringLiteral(": it is a folder"));
    // A device or a pipe would never end, or end somewhere else each time.
    if (info.exists() && !info.isFile())
        throw EFOpenError(cannotOpen + QStringLiteral(": it is not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(cannotOpen);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(cannotOpen);
    // A NUL would end the text there, and saving it would destroy the rest of the file.
    if (bytes.contains('\0'))
        throw EFOpenError(cannotOpen +
                          QStringLiteral(": it contains NUL characters and is no text page"));

    bool ascii = false;
    const qsizetype nonUtf8 = firstNonUtf8(bytes, &ascii);
    Page page;
    if (nonUtf8 < 0 && bytes.startsWith("\xEF\xBB\xBF")) {
        page.encoding = Encoding::Utf8;
    } else {
        const Declaration d =
            findDeclaration(QByteArrayView(bytes).first(qMin(bytes.size(), kPrescanBytes)));
        if (d.encoding)
            page.encoding = *d.encoding;
        else
            page.encoding = nonUtf8 < 0 && !ascii ? Encoding::Utf8 : Encoding::Windows1252;
        // Read any other way, its characters would be written back as something else.
        if (page.encoding == Encoding::Utf8 && nonUtf8 >= 0)
            throw EFOpenError(cannotOpen +
                              QStringLiteral(": it declares the charset UTF-8, but line %1 is not "
                                             "UTF-8")
                                  .arg(lineOf(bytes, nonUtf8)));
    }

    switch (page.encoding) {
    case Encoding::Utf8: {
        // The byte-order mark stays in the text, so that it is written back.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                        QStringConverter::Flag::ConvertInitialBom);
        page.text = utf8.decode(bytes);
        break;
    }
    case Encoding::Latin1:
        page.text = QString::fromLatin1(bytes);
        break;
    case Encoding::Windows1252:
        page.text = decodeCp1252(bytes);
        break;
    }

    const QChar* t = page.text.constData();
    for (qsizetype i = 0, n = page.text.size(); i < n; ++i) {
        if (controlCannotHold(t[i].unicode()))
            throw EFOpenError(cannotOpen +
                              QStringLiteral(": line %1 holds the character %2, which the "
                                             "editor cannot keep as it is")
                                  .arg(lineOf(page.text, i))
                                  .arg(codePointName(t[i].unicode())));
    }
    page.text = withCrLf(std::move(page.text));
    return page;
}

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

void write(const QString& path, const Pieces& page, Encoding encoding) {
    SafeFile file(path);
    file.open();
    // Encoded a block at a time, so that a large page is never held a second time as one block
    // of bytes.
    Encoder encoder(encoding, file);
    page([&](QStringView piece) { encoder.add(piece); });
    encoder.finish();
    file.commit();
}

bool controlCannotHold(char16_t c) {
    // QTextDocument makes a paragraph separator and its two frame marks block breaks.
    return c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

} // namespace PageFile
