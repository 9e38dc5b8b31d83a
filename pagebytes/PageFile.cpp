#include "PageFile.h"

#include "Exception.h"
#include "SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace PageFile {

namespace {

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

} // namespace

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
    Page page;
    // Taken before the bytes are read: a change made while they are read shows at the next look.
    page.identity = FileIdentity::ofOpen(file.handle(), path);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw EFOpenError(cannotOpen);
    // A NUL would end the text there, and saving it would destroy the rest of the file.
    if (bytes.contains('\0'))
        throw EFOpenError(cannotOpen +
                          QStringLiteral(": it contains NUL characters and is no text page"));

    bool ascii = false;
    const qsizetype nonUtf8 = firstNonUtf8(bytes, &ascii);
    page.lineBreak = lineBreakOf(bytes);
    if (nonUtf8 < 0 && bytes.startsWith("\xEF\xBB\xBF")) {
        page.encoding = Encoding::Utf8;
    } else {
        const QByteArrayView head = QByteArrayView(bytes).first(qMin(bytes.size(), kPrescanBytes));
        const Declaration d = findDeclaration(head);
        if (d.encoding)
            page.encoding = *d.encoding;
        else
            page.encoding = nonUtf8 < 0 && !ascii ? Encoding::Utf8 : Encoding::Windows1252;
        // Decoded as UTF-8 its bytes could not be written back; windows-1252 keeps every one.
        if (page.encoding == Encoding::Utf8 && nonUtf8 >= 0) {
            page.encoding = Encoding::Windows1252;
            page.overruledLabel = QString::fromLatin1(head.sliced(d.labelStart, d.labelLength));
            page.notUtf8Line = lineOf(bytes, nonUtf8);
        }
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
        page.text = fromWindows1252(bytes);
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
    return page;
}

FileIdentity write(const QString& path, const Pieces& page, Encoding encoding, LineBreak lineBreak,
                   bool replaceLink) {
    // Removing a link removes the link itself, not the file it leads to.
    if (replaceLink && QFileInfo(path).isSymLink() && !QFile::remove(path))
        throw EFCreateError(QStringLiteral("Cannot create file %1").arg(path));
    SafeFile file(path);
    file.open();
    encode(page, encoding, lineBreak, file);
    file.commit();
    return FileIdentity::of(path);
}

bool controlCannotHold(char16_t c) {
    // QTextDocument makes a paragraph separator and its two frame marks block breaks.
    return c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

} // namespace PageFile
