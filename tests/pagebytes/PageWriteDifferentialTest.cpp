// The save's quick scans and its block encoder against a plain encoding of the page text, one
// code point at a time, on many random pages: line breaks, ASCII runs long and short, Latin-1,
// the windows-1252 punctuation and its five undefined bytes, characters neither of the
// one-byte encodings has, surrogate pairs and lone surrogates, all cut into random pieces the
// way the text control hands them over (a pair may be cut in two), written with CR LF breaks
// and with LF ones.
#include "Errors.h"
#include "PageFile.h"
#include "TestFiles.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <iterator>
#include <map>
#include <optional>
#include <vector>

using PageFile::Encoding;
using PageFile::LineBreak;

namespace {

constexpr char16_t kParagraph = 0x2029; // the text control's line break

// windows-1252 as the page reader decodes it: each byte, the character it becomes.
std::map<char16_t, char> cp1252Bytes(const QString& folder) {
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n')
            all += char(b);
    const QString file = folder + QStringLiteral("/all-bytes.htm");
    writeAll(file, all);
    const PageFile::Page page = PageFile::read(file);
    EXPECT_EQ(page.encoding, Encoding::Windows1252);
    std::map<char16_t, char> bytes{{u'\r', '\r'}, {u'\n', '\n'}};
    for (qsizetype i = 0; i < page.text.size() && i < all.size(); ++i)
        bytes[page.text[i].unicode()] = all[i];
    EXPECT_EQ(bytes.size(), 255u);
    return bytes;
}

// ---- The reference: the page text, one code point at a time ----

std::optional<QByteArray> refEncode(const QString& page, Encoding encoding, LineBreak lineBreak,
                                    const std::map<char16_t, char>& cp1252) {
    QByteArray out;
    for (qsizetype i = 0; i < page.size(); ++i) {
        const qsizetype start = i;
        const char16_t c = page[i].unicode();
        // Page text's CR stands only before LF, in a line break.
        if (c == u'\r' && lineBreak == LineBreak::Lf)
            continue;
        char32_t cp = c;
        if (QChar::isHighSurrogate(c) && i + 1 < page.size() && page[i + 1].isLowSurrogate())
            cp = QChar::surrogateToUcs4(c, page[++i].unicode());
        else if (QChar::isSurrogate(c))
            return std::nullopt; // unpaired: no encoding of ours writes it
        switch (encoding) {
        case Encoding::Utf8:
            out += QStringView(page).sliced(start, i + 1 - start).toUtf8();
            break;
        case Encoding::Latin1:
            if (cp > 0xFF)
                return std::nullopt;
            out += char(cp);
            break;
        case Encoding::Windows1252: {
            const auto it = cp > 0xFFFF ? cp1252.end() : cp1252.find(char16_t(cp));
            if (it == cp1252.end())
                return std::nullopt;
            out += it->second;
            break;
        }
        }
    }
    return out;
}

// ---- Random pages ----

// Page text (line breaks CR LF) mostly of ASCII, with runs and sprinkles of the rest; or, when
// dense, mostly of the rest.
QString randomPage(QRandomGenerator& rng, qsizetype length, bool dense = false) {
    static const QString rare[] = {
        QStringLiteral("\u00e9"), QStringLiteral("\u0080"), QStringLiteral("\u0081"),
        QStringLiteral("\u008d"), QStringLiteral("\u008f"), QStringLiteral("\u0090"),
        QStringLiteral("\u009d"), QStringLiteral("\u009f"), QStringLiteral("\u20ac"),
        QStringLiteral("\u0178"), QStringLiteral("\u00ff"), QStringLiteral("\u0100"),
        QStringLiteral("\u07ff"), QStringLiteral("\u0800"), QStringLiteral("\u2028"),
        QStringLiteral("\ufeff"), QStringLiteral("\ufffd"), QString::fromUtf8("\xf0\x9f\x98\x80"),
        QString(QChar(0xd83d)),   QString(QChar(0xde00)),
    };
    // Which of them a page may hold: those ISO-8859-1 writes; all but the lone surrogates,
    // which UTF-8 writes; or all. So that writes are compared, not only refused.
    const int limits[] = {8, int(std::size(rare)) - 2, int(std::size(rare))};
    const int rareLimit = limits[rng.bounded(3)];
    const int rarePerMille = dense ? 900 : rng.bounded(4) == 0 ? 0 : int(rng.bounded(1, 300));
    QString page;
    while (page.size() < length) {
        const int r = int(rng.bounded(1000));
        if (r < rarePerMille) {
            page += rare[rng.bounded(rareLimit)];
        } else if (r < rarePerMille + 40) {
            page += QStringLiteral("\r\n");
        } else if (r < rarePerMille + 50) {
            // A run of Latin-1 letters, long enough for a run of sixteen.
            const int n = int(rng.bounded(1, 40));
            for (int i = 0; i < n; ++i)
                page += QChar(char16_t(0xE0 + rng.bounded(0x20)));
        } else {
            page += QChar(char16_t(rng.bounded(0x20, 0x7F)));
        }
    }
    return page;
}

// The page as the text control holds it (each CR LF one U+2029), cut at random places.
std::vector<QString> randomPieces(QRandomGenerator& rng, QString page) {
    page.replace(QStringLiteral("\r\n"), QString(QChar(kParagraph)));
    std::vector<QString> pieces;
    for (qsizetype at = 0; at < page.size();) {
        const int kind = int(rng.bounded(10));
        const qsizetype n = kind < 3 ? rng.bounded(3) : kind < 8 ? rng.bounded(1, 40) : 500;
        pieces.push_back(page.mid(at, n));
        at += n;
    }
    return pieces;
}

PageFile::Pieces given(const std::vector<QString>& pieces) {
    return [&pieces](const std::function<void(QStringView)>& take) {
        for (const QString& p : pieces)
            take(p);
    };
}

bool holdsSurrogate(const QString& page) {
    for (const QChar c : page)
        if (c.isSurrogate())
            return true;
    return false;
}

struct PageWriteDifferential : ::testing::Test {
    QTemporaryDir dir;
    QRandomGenerator rng{20240611};
    std::map<char16_t, char> cp1252 = cp1252Bytes(dir.path());
    const QString file = dir.filePath(QStringLiteral("page.htm"));
    const QByteArray old = QByteArrayLiteral("the old page");

    // Every check of one page in one encoding.
    void check(const QString& page, Encoding encoding, bool writeToo) {
        SCOPED_TRACE(PageFile::encodingName(encoding).toStdString());
        const std::optional<QByteArray> expected =
            refEncode(page, encoding, LineBreak::CrLf, cp1252);
        const std::vector<QString> pieces = randomPieces(rng, page);
        const std::vector<QString> whole = {page}; // the page text the control may keep

        EXPECT_EQ(PageFile::canWriteAll(given(pieces), encoding), expected.has_value());
        EXPECT_EQ(PageFile::canWriteAll(given(whole), encoding), expected.has_value());
        EXPECT_EQ(PageFile::findUnencodable(page, encoding).count == 0, expected.has_value());
        // The quick look never lets an unwritable page through, and only a surrogate makes it
        // doubt a writable one.
        const bool sure = PageFile::surelyWritable(given(pieces), encoding);
        if (sure) {
            EXPECT_TRUE(expected.has_value());
        }
        if (!holdsSurrogate(page)) {
            EXPECT_EQ(sure, expected.has_value());
        }

        if (!writeToo)
            return;
        for (const LineBreak lineBreak : {LineBreak::CrLf, LineBreak::Lf}) {
            SCOPED_TRACE(PageFile::lineBreakName(lineBreak).toStdString());
            const std::optional<QByteArray> bytes = refEncode(page, encoding, lineBreak, cp1252);
            writeAll(file, old);
            if (bytes) {
                PageFile::write(file, given(pieces), encoding, lineBreak);
                EXPECT_EQ(readAll(file), *bytes);
                PageFile::write(file, given(whole), encoding, lineBreak);
                EXPECT_EQ(readAll(file), *bytes);
            } else {
                EXPECT_THROW(PageFile::write(file, given(pieces), encoding, lineBreak),
                             EConvertError);
                EXPECT_EQ(readAll(file), old);
            }
        }
    }
};

} // namespace

TEST_F(PageWriteDifferential, RandomPagesInPieces) {
    for (int round = 0; round < 400; ++round) {
        const QString page = randomPage(rng, rng.bounded(0, 120));
        SCOPED_TRACE(round);
        for (const Encoding e : {Encoding::Utf8, Encoding::Latin1, Encoding::Windows1252})
            check(page, e, round % 4 == 0);
        if (HasFailure())
            return;
    }
}

// Pages larger than the encoder's block, so that blocks end inside runs, pairs and line breaks,
// and blocks of characters that take three bytes each.
TEST_F(PageWriteDifferential, PagesLargerThanOneBlock) {
    for (int round = 0; round < 8; ++round) {
        const QString page = randomPage(rng, 300 * 1000, round % 2 == 1);
        SCOPED_TRACE(round);
        for (const Encoding e : {Encoding::Utf8, Encoding::Latin1, Encoding::Windows1252})
            check(page, e, true);
    }
    // A character no encoding writes, after many blocks: refused there, the old file whole.
    const QString page = QString(1000 * 1000, QLatin1Char('a')) + QChar(0xdc00);
    for (const Encoding e : {Encoding::Utf8, Encoding::Latin1, Encoding::Windows1252}) {
        writeAll(file, old);
        const std::vector<QString> pieces = randomPieces(rng, page);
        EXPECT_THROW(PageFile::write(file, given(pieces), e, LineBreak::Lf), EConvertError);
        EXPECT_EQ(readAll(file), old);
    }
}
