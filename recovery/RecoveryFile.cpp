#include "RecoveryFile.h"

#include <QtEndian>
#include <cstring>
#include <zlib.h>

namespace RecoveryFile {

namespace {

constexpr char kMagic[8] = {'K', 'E', 'D', 'O', 'C', 'O', 'P', 'Y'};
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
    out.reserve(64 + 2 * (header.path.size() + header.encoding.size() +
                          header.overruledLabel.size() + units));
    out.append(kMagic, sizeof kMagic);
    put<quint32>(out, version);
    quint32 flags = header.untitled ? kUntitled : 0;
    if (version >= 2 && header.lfBreaks)
        flags |= kLfBreaks;
    put<quint32>(out, flags);
    put<qint64>(out, header.writtenMs);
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
    const quint32 known = version >= 2 ? kUntitled | kLfBreaks : kUntitled;
    if (r.left() != 0 || crc != crcOf(bytes.first(bytes.size() - 4)) || (flags & ~known) != 0) {
        d.problem = QStringLiteral("it is damaged");
        return d;
    }
    h.untitled = (flags & kUntitled) != 0;
    h.lfBreaks = (flags & kLfBreaks) != 0;
    d.copy = std::move(copy);
    return d;
}

} // namespace RecoveryFile
