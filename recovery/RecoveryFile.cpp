/*
 * Turns a page's text and description into the bytes of a recovery copy and back, saying in words
 * what is wrong when bytes do not fit. encode() writes the fields in a fixed order and closes with
 * a CRC; decode() takes them in the same order through Reader and fills in the copy only after the
 * last check. read() first walks the length fields of the file on disk, then loads the whole file
 * and hands it to decode(). A change to the layout therefore touches all three, with the version
 * deciding which fields are there.
 */
#include "RecoveryFile.h"

#include "PosixIo.h"

#include <QDir>
#include <QtEndian>
#include <cstring>
#include <new>
#include <zlib.h>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace RecoveryFile {

namespace {

constexpr char kMagic[8] = {'K', 'E', 'D', 'O', 'C', 'O', 'P', 'Y'};
// Bits of the flags word, stored in files, so a value once used has to keep its meaning; an
// untitled page with LF breaks gives 1 | 2 = 3.
constexpr quint32 kUntitled = 1;
constexpr quint32 kLfBreaks = 2;

template <typename T> void put(QByteArray& out, T value) {
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

void putUtf16(QByteArray& out, QStringView text) {
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    out.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
#else
    for (const QChar c : text)
        put<quint16>(out, c.unicode());
#endif
}

void putString(QByteArray& out, const QString& s) {
    put<quint32>(out, quint32(s.size()));
    putUtf16(out, s);
}

quint32 crcOf(QByteArrayView bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    const char* p = bytes.data();
    qsizetype left = bytes.size();
    // zlib counts in uInt.
    while (left > 0) {
        // Pieces of at most 1 GiB fit uInt; the running crc is passed on, so the result is the
        // same as for one call over all the bytes.
        const uInt n = uInt(qMin<qsizetype>(left, 1 << 30));
        crc = crc32(crc, reinterpret_cast<const Bytef*>(p), n);
        p += n;
        left -= n;
    }
    return quint32(crc);
}

// Reads the file from its start; every read checks that the bytes are there.
class Reader {
public:
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}
    qsizetype left() const { return m_bytes.size() - m_at; }

    template <typename T> bool get(T& value) {
        if (left() < qsizetype(sizeof(T)))
            return false;
        value = qFromLittleEndian<T>(m_bytes.data() + m_at);
        m_at += sizeof(T);
        return true;
    }
    bool getUtf16(quint64 units, QString& out) {
        // Halving what is left, rather than doubling units, keeps a huge count from wrapping: 2^63
        // units doubled would be 0 and pass. With 7 bytes left, 3 units fit and 4 do not.
        if (units > quint64(left()) / 2)
            return false;
        out.resize(qsizetype(units));
        const char* src = m_bytes.data() + m_at;
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        std::memcpy(out.data(), src, size_t(units) * 2);
#else
        for (quint64 i = 0; i < units; ++i)
            out[qsizetype(i)] = QChar(qFromLittleEndian<quint16>(src + 2 * i));
#endif
        m_at += qsizetype(units) * 2;
        return true;
    }
    bool getString(QString& out) {
        quint32 units = 0;
        return get(units) && getUtf16(units, out);
    }

private:
    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

} // namespace

QByteArray encode(const Header& header, const QStringList& pieces, quint32 version) {
    qsizetype units = 0;
    for (const QString& p : pieces)
        units += p.size();
    QByteArray out;
    // 64 covers the 48 bytes of fixed fields: 24 up to the time, 12 for three string lengths, 8
    // for the text length and 4 for the CRC. A large text is then not copied again as out grows.
    out.reserve(64 + 2 * (header.path.size() + header.encoding.size() +
                          header.overruledLabel.size() + units));
    out.append(kMagic, sizeof kMagic);
    put<quint32>(out, version);
    quint32 flags = header.untitled ? kUntitled : 0;
    if (version >= 2 && header.lfBreaks)
        flags |= kLfBreaks;
    put<quint32>(out, flags);
    put<qint64>(out, header.writtenMs);
    // decode() refuses an untitled page that has a path, so one still standing in the header is
    // not written.
    putString(out, header.untitled ? QString() : header.path);
    putString(out, header.encoding);
    if (version >= 2)
        putString(out, header.overruledLabel);
    put<quint64>(out, quint64(units));
    for (const QString& p : pieces)
        putUtf16(out, p);
    put<quint32>(out, crcOf(out));
    return out;
}

Decoded decode(QByteArrayView bytes) {
    Decoded d;
    const QByteArrayView magic(kMagic, sizeof kMagic);
    if (!bytes.startsWith(magic)) {
        d.problem = QStringLiteral("it is not a recovery copy");
        return d;
    }
    Reader r(bytes.sliced(magic.size()));
    quint32 version = 0;
    if (!r.get(version)) {
        d.problem = QStringLiteral("it is cut short");
        return d;
    }
    if (version < 1 || version > kVersion) {
        d.problem = QStringLiteral("it is in format %1, which this version of Kedo does not know")
                        .arg(version);
        return d;
    }
    quint32 flags = 0;
    quint64 units = 0;
    quint32 crc = 0;
    Copy copy;
    Header& h = copy.header;
    if (!r.get(flags) || !r.get(h.writtenMs) || !r.getString(h.path) || !r.getString(h.encoding) ||
        (version >= 2 && !r.getString(h.overruledLabel)) || !r.get(units) ||
        !r.getUtf16(units, copy.text) || !r.get(crc)) {
        d.problem = QStringLiteral("it is cut short");
        return d;
    }
    // Bit 1 has no meaning in format 1, so a format 1 file with it set counts as damaged.
    const quint32 known = version >= 2 ? kUntitled | kLfBreaks : kUntitled;
    h.untitled = (flags & kUntitled) != 0;
    h.lfBreaks = (flags & kLfBreaks) != 0;
    // A saved page's path is absolute: a relative one would be read against wherever the
    // editor happens to run, and write a file nobody meant.
    const bool pathFits =
        h.untitled ? h.path.isEmpty() : QDir::isAbsolutePath(h.path) && !h.path.startsWith(':');
    // The sum is taken over all but the last 4 bytes, which are the stored CRC only if nothing
    // follows it, hence the test for bytes left. Qt counts a path starting with a colon as
    // absolute, since it names a resource, so pathFits rules that out separately.
    if (r.left() != 0 || crc != crcOf(bytes.first(bytes.size() - 4)) || (flags & ~known) != 0 ||
        !pathFits || units > kMaxTextUnits) {
        d.problem = QStringLiteral("it is damaged");
        return d;
    }
    d.copy = std::move(copy);
    return d;
}

Decoded read(const QString& path) {
    Decoded d;
#ifdef Q_OS_UNIX
    struct stat st {};
    const int fd = PosixIo::openToRead(path, &st);
    if (fd < 0) {
        d.problem = QStringLiteral("it cannot be read: %1").arg(PosixIo::systemError());
        return d;
    }
    // Closes fd on the early returns below. The problem text is built before the call, so close()
    // cannot change errno first.
    const auto done = [&](const QString& problem) {
        ::close(fd);
        d.problem = problem;
        return d;
    };
    if (!S_ISREG(st.st_mode))
        return done(QStringLiteral("it is not a regular file"));
    const qint64 size = st.st_size;

    // The lengths of the header, each checked against the file before the next is looked for.
    constexpr qint64 kFixed = sizeof kMagic + 4 + 4 + 8; // magic, version, flags, time
    qint64 expected = -1;
    // 28 bytes hold the fixed fields and the path's length. A shorter file skips the walk and
    // leaves expected at -1, for decode() to judge.
    if (size >= kFixed + 4) {
        char head[kFixed + 4];
        quint32 version = 0;
        if (!PosixIo::readFullyAt(fd, head, sizeof head, 0))
            return done(QStringLiteral("it cannot be read: %1").arg(PosixIo::systemError()));
        version = qFromLittleEndian<quint32>(head + sizeof kMagic);
        if (std::memcmp(head, kMagic, sizeof kMagic) == 0 && version >= 1 && version <= kVersion) {
            const auto cutShort = [&] { return done(QStringLiteral("it is cut short")); };
            // The path, the encoding and, from format 2 on, the label passed over.
            const int strings = version >= 2 ? 3 : 2;
            // Widened before doubling, as 32 bits could wrap. A path of 10 units puts at on 28 +
            // 20 = 48; "UTF-8" moves it to 48 + 4 + 10 = 62 and an empty label to 66, where the
            // text length stands.
            qint64 at = kFixed + 4 + 2 * qint64(qFromLittleEndian<quint32>(head + kFixed));
            char four[4], eight[8];
            for (int i = 1; i < strings; ++i) {
                if (at + 4 > size || !PosixIo::readFullyAt(fd, four, 4, at))
                    return cutShort();
                at += 4 + 2 * qint64(qFromLittleEndian<quint32>(four));
            }
            if (at + 8 > size || !PosixIo::readFullyAt(fd, eight, 8, at))
                return cutShort();
            const quint64 units = qFromLittleEndian<quint64>(eight);
            if (units > kMaxTextUnits)
                return done(QStringLiteral("it is too large to be a page's copy"));
            // Continuing from 66 with a text of 100 units: 66 + 8 + 200 + 4 = 278 bytes.
            expected = at + 8 + 2 * qint64(units) + 4;
            if (expected > size)
                return cutShort();
            if (expected < size)
                return done(QStringLiteral("it is damaged"));
        } else if (std::memcmp(head, kMagic, sizeof kMagic) == 0) {
            // A layout we do not know: its version is all there is to tell.
            return done(decode(QByteArrayView(head, sizeof kMagic + 4)).problem);
        }
    }
    // What is not our layout's beginning is small enough to hand to decode(), which says why;
    // anything else is as long as its header says.
    if (expected < 0 && size > 64 * 1024)
        return done(QStringLiteral("it is not a recovery copy"));
    QByteArray bytes;
    try {
        bytes = QByteArray(qsizetype(size), Qt::Uninitialized);
    } catch (const std::bad_alloc&) {
        return done(QStringLiteral("it is too large to be read"));
    }
    if (!PosixIo::readFullyAt(fd, bytes.data(), bytes.size(), 0))
        return done(QStringLiteral("it cannot be read: %1").arg(PosixIo::systemError()));
    ::close(fd);
    // fd is closed by now, so done() must not be used from here on. decode() allocates the text a
    // second time beside bytes, so it can run out of memory too.
    try {
        return decode(bytes);
    } catch (const std::bad_alloc&) {
        d.problem = QStringLiteral("it is too large to be read");
        return d;
    }
#else
    Q_UNUSED(path);
    d.problem = QStringLiteral("it cannot be read");
    return d;
#endif
}

} // namespace RecoveryFile
