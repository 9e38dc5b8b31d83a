// The file that keeps a recovery copy of a changed page: which page it is (its path, or that it
// was never saved), the encoding and line breaks its next save writes, when the copy was made,
// and the text. The layout is ours and versioned; a checksum over the whole file tells a damaged
// copy from a good one. Every number is little-endian:
//
//   "KEDOCOPY"  magic, 8 bytes
//   u32         format version (kVersion)
//   u32         flags: bit 0 set for a page never saved, bit 1 for a page saved with LF breaks
//   i64         when the copy was made, milliseconds since 1970 (UTC)
//   u32 + ...   the page's path, that many UTF-16 code units
//   u32 + ...   the encoding's name, that many UTF-16 code units
//   u32 + ...   the declaration label its saves pass over, that many UTF-16 code units
//   u64 + ...   the page text (line breaks as the text control gives them), that many UTF-16
//               code units
//   u32         CRC-32 of every byte before it
//
// Strings are kept as UTF-16 so that whatever the page holds comes back as it was. The path of
// a page that was saved is absolute; a page never saved has none. Format 1, which the copies of
// earlier versions are in, has no label and no bit 1 (CR LF); it is read still.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

namespace RecoveryFile {

constexpr quint32 kVersion = 2;

struct Header {
    bool untitled = true; // the page was never saved: its path is empty
    QString path;
    QString encoding; // as the page file layer names it ("UTF-8", "windows-1252" ...)
    qint64 writtenMs = 0;
    bool lfBreaks = false;       // saved with LF line breaks, not CR LF
    QString overruledLabel = {}; // as the page file layer keeps it (PageFile::Page)
};

struct Copy {
    Header header;
    QString text;
};

// The whole file for a page whose text is the concatenation of pieces, in format version.
QByteArray encode(const Header& header, const QStringList& pieces, quint32 version = kVersion);

// A copy read back, or why it cannot be: not a copy at all, a version we do not know, cut
// short, or damaged.
struct Decoded {
    Copy copy;
    QString problem; // empty when the copy is good
    bool ok() const { return problem.isEmpty(); }
};
Decoded decode(QByteArrayView bytes);

// Reads and decodes the copy at path. Only a regular file is read, opened without waiting on
// it (a FIFO named like a copy would wait for a writer for ever), and only once the lengths its
// header gives fill the file exactly: no length is believed, and nothing allocated for it,
// before the file is known to hold that much (a huge sparse file named like a copy).
Decoded read(const QString& path);

// The most UTF-16 code units a page's text can have: the text control counts in int.
constexpr quint64 kMaxTextUnits = 0x7fffffff;

} // namespace RecoveryFile
