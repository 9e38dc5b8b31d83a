// The recovery copy's file: what goes in comes back exactly, and a file that is not a whole,
// good copy of our format is told apart, whatever was done to it.
#include "RecoveryFile.h"

#include <QtEndian>
#include <gtest/gtest.h>
#include <zlib.h>

using RecoveryFile::Copy;
using RecoveryFile::Header;

namespace {

// Grows until it holds at least 3,000,000 UTF-16 units. The numbered lines all differ, so a block
// lost, doubled or moved would change the text, and the accented letters and the euro sign take
// two and three bytes each in UTF-8, so byte counts and character counts drift apart.
QString largeText() {
    QString text;
    for (int i = 0; text.size() < 3 * 1000 * 1000; ++i)
        text += QStringLiteral("<P>line %1 of a large page, \u00e9t\u00e9 \u20ac</P>\r\n").arg(i);
    return text;
}

struct RoundTrip {
    const char* name;
    Header header;
    // The text is handed to encode in parts and comes back from decode as one string, with nothing
    // put between the parts: "one\r\n", "" and "two" must return as "one\r\ntwo". An empty list
    // stands for an empty page.
    QStringList pieces;
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it the
// struct would be shown as raw bytes, pointers included.
void PrintTo(const RoundTrip& c, std::ostream* os) {
    *os << c.name;
}

class RoundTrips : public ::testing::TestWithParam<RoundTrip> {};

TEST_P(RoundTrips, GiveBackWhatWentIn) {
    const RoundTrip& c = GetParam();
    const RecoveryFile::Decoded d = RecoveryFile::decode(RecoveryFile::encode(c.header, c.pieces));
    ASSERT_TRUE(d.ok()) << d.problem.toStdString();
    EXPECT_EQ(d.copy.header.untitled, c.header.untitled);
    EXPECT_EQ(d.copy.header.path, c.header.untitled ? QString() : c.header.path);
    EXPECT_EQ(d.copy.header.encoding, c.header.encoding);
    EXPECT_EQ(d.copy.header.writtenMs, c.header.writtenMs);
    EXPECT_EQ(d.copy.header.lfBreaks, c.header.lfBreaks);
    EXPECT_EQ(d.copy.header.overruledLabel, c.header.overruledLabel);
    // Compared inside EXPECT_TRUE so that a failure prints the short note and not both texts,
    // which in the largest case run to over six million characters each.
    EXPECT_TRUE(d.copy.text == c.pieces.join(QString())) << "the text differs";
}

// The copies an earlier version left: format 1, without line breaks or a label of their own,
// are read as pages of CR LF breaks.
TEST(Format1Copies, AreReadStill) {
    // The four values fill untitled, path, encoding and writtenMs in that order. The two later
    // fields are set by hand below, to show that writing format 1 loses them and that reading it
    // gives false and an empty label.
    Header h{false, QStringLiteral("/old.htm"), QStringLiteral("ISO-8859-1"), 1600000000000};
    h.lfBreaks = true; // format 1 cannot say so
    h.overruledLabel = QStringLiteral("utf-8");
    const QByteArray bytes = RecoveryFile::encode(h, {QStringLiteral("caf\u00e9\r\n")}, 1);
    // The version is a little-endian 32-bit number right after the eight bytes of magic. Checking
    // it here proves that the third argument of encode really chose the old layout, and that the
    // test is not reading a current copy.
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 8), 1u);
    const RecoveryFile::Decoded d = RecoveryFile::decode(bytes);
    ASSERT_TRUE(d.ok()) << d.problem.toStdString();
    EXPECT_EQ(d.copy.header.path, h.path);
    EXPECT_EQ(d.copy.header.encoding, h.encoding);
    EXPECT_EQ(d.copy.header.writtenMs, h.writtenMs);
    EXPECT_FALSE(d.copy.header.lfBreaks);
    EXPECT_TRUE(d.copy.header.overruledLabel.isEmpty());
    EXPECT_EQ(d.copy.text, QStringLiteral("caf\u00e9\r\n"));
}

// The fixed time is too large for 32 bits and does not end in whole seconds, so a writer that
// narrowed it or rounded it to seconds would fail the comparison of writtenMs.
Header saved(const QString& path, const char* encoding) {
    return Header{false, path, QString::fromLatin1(encoding), 1700000000123};
}

// The lambda at the end turns each case's name into the last part of its test name, as in
// Copies/RoundTrips.GiveBackWhatWentIn/EmptyText. Names must therefore be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Copies, RoundTrips,
    ::testing::Values(
        RoundTrip{"UntitledAscii",
                  Header{true, QString(), QStringLiteral("windows-1252"), 0},
                  {QStringLiteral("<HTML>\r\n<BODY>\r\n</BODY>\r\n</HTML>\r\n")}},
        RoundTrip{"EmptyText", saved(QStringLiteral("/tmp/empty.htm"), "UTF-8"), {}},
        // A path that no encoding of file names has to agree with, and a page holding what
        // only UTF-16 keeps: a character beyond the BMP, a lone surrogate, C1 controls.
        RoundTrip{"NonAscii",
                  saved(QStringLiteral("/home/j\u00fcrgen/\u65e5\u672c/p\u00e4ge.htm"), "UTF-8"),
                  {QStringLiteral("caf\u00e9 \u20ac \U0001F600 "),
                   QString(QChar(0xD800)) + QStringLiteral(" \u0081\u009d\u00a0end")}},
        RoundTrip{"SeveralPieces",
                  saved(QStringLiteral("/p.htm"), "ISO-8859-1"),
                  {QStringLiteral("one\r\n"), QString(), QStringLiteral("two")}},
        RoundTrip{
            "LargeText", saved(QStringLiteral("/big.htm"), "UTF-8"), {largeText(), largeText()}},
        // A page saved with LF breaks, read against its declaration.
        RoundTrip{"LfBreaksAndAnOverruledLabel",
                  [] {
                      Header h = saved(QStringLiteral("/lf.htm"), "windows-1252");
                      h.lfBreaks = true;
                      h.overruledLabel = QStringLiteral("UTF-8");
                      return h;
                  }(),
                  {QStringLiteral("<meta charset=UTF-8>\u00fd")}},
        // A page never saved keeps no path, whatever it was given.
        RoundTrip{"UntitledDropsAPath",
                  Header{true, QStringLiteral("/stale.htm"), QStringLiteral("UTF-8"), -5},
                  {QStringLiteral("x")}}),
    [](const ::testing::TestParamInfo<RoundTrip>& info) { return std::string(info.param.name); });

// A good copy to spoil.
QByteArray goodCopy() {
    // Path, encoding, time and text are all constants, so the fixed offsets used by the cases
    // below keep pointing at the same fields. A change to the path or the text here has to be
    // checked against those offsets.
    return RecoveryFile::encode(saved(QStringLiteral("/page.htm"), "UTF-8"),
                                {QStringLiteral("<P>some text</P>\r\n")});
}

// The checksum is the last four bytes, little-endian, and covers everything before them. Cases
// that change a field and then renew it get past the checksum, so that the rule about the field
// itself is what refuses the copy. The array must hold at least four bytes.
QByteArray withCrcRenewed(QByteArray bytes) {
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size() - 4));
    qToLittleEndian(quint32(crc), bytes.data() + bytes.size() - 4);
    return bytes;
}

struct Spoiled {
    const char* name;
    // A plain function pointer, so the lambdas can capture nothing: each builds its own copy when
    // its test runs, and no case sees the bytes another has spoiled.
    QByteArray (*spoil)();
    const char* problem;
};

void PrintTo(const Spoiled& c, std::ostream* os) {
    *os << c.name;
}

class SpoiledFiles : public ::testing::TestWithParam<Spoiled> {};

TEST_P(SpoiledFiles, AreToldApart) {
    const Spoiled& c = GetParam();
    const RecoveryFile::Decoded d = RecoveryFile::decode(c.spoil());
    EXPECT_EQ(d.problem, QString::fromLatin1(c.problem));
    EXPECT_TRUE(d.copy.text.isEmpty()) << "a bad copy gave text";
}

// The cuts fall in different fields: 8 bytes leave no version, 20 end before the path's length at
// offset 24, and taking off 10 removes the checksum and the six bytes before it. Each must be
// reported as cut short and not as damaged.
INSTANTIATE_TEST_SUITE_P(
    Copies, SpoiledFiles,
    ::testing::Values(
        Spoiled{"Empty", [] { return QByteArray(); }, "it is not a recovery copy"},
        Spoiled{"AForeignFile", [] { return QByteArray("<HTML>\r\n</HTML>\r\n"); },
                "it is not a recovery copy"},
        Spoiled{"OnlyTheMagic", [] { return goodCopy().left(8); }, "it is cut short"},
        Spoiled{"CutInTheHeader", [] { return goodCopy().left(20); }, "it is cut short"},
        Spoiled{"CutInTheText", [] { return goodCopy().left(goodCopy().size() - 10); },
                "it is cut short"},
        Spoiled{"ChecksumMissing", [] { return goodCopy().chopped(4); }, "it is cut short"},
        Spoiled{"AByteOfTheTextFlipped",
                [] {
                    QByteArray b = goodCopy();
                    // Eight bytes before the checksum, so inside the text. Flipping one bit keeps
                    // every length right, which leaves the checksum to notice it.
                    b[b.size() - 12] = char(b[b.size() - 12] ^ 0x20);
                    return b;
                },
                "it is damaged"},
        Spoiled{"AByteOfThePathFlipped",
                [] {
                    QByteArray b = goodCopy();
                    // The path's length takes offsets 24 to 27, so offset 30 falls within the path
                    // itself.
                    b[30] = char(b[30] ^ 0x01);
                    return b;
                },
                "it is damaged"},
        Spoiled{"TheChecksumFlipped",
                [] {
                    QByteArray b = goodCopy();
                    b[b.size() - 1] = char(b[b.size() - 1] ^ 0x80);
                    return b;
                },
                "it is damaged"},
        Spoiled{"BytesAfterTheEnd", [] { return goodCopy() + "x"; }, "it is damaged"},
        Spoiled{"ALengthBeyondTheFile",
                [] {
                    QByteArray b = goodCopy();
                    qToLittleEndian(quint32(0x7fffffff), b.data() + 24); // the path's length
                    return withCrcRenewed(b);
                },
                "it is cut short"},
        Spoiled{"UnknownFlags",
                [] {
                    // Six sets bits 1 and 2 of the flags at offset 12 and leaves bit 0 clear. Bit
                    // 0 marks a page never saved, so the refusal cannot come from the rule about
                    // such a page having a path.
                    QByteArray b = goodCopy();
                    qToLittleEndian(quint32(6), b.data() + 12);
                    return withCrcRenewed(b);
                },
                "it is damaged"},
        // Saved, a page with a relative path would land wherever the editor happens to run.
        Spoiled{"ARelativePath",
                [] {
                    // encode takes the relative path as it is and writes a correct checksum, so
                    // the refusal has to come from decode.
                    return RecoveryFile::encode(saved(QStringLiteral("page.htm"), "UTF-8"),
                                                {QStringLiteral("x")});
                },
                "it is damaged"},
        Spoiled{"ANeverSavedPageWithAPath",
                [] {
                    // encode drops the path of an untitled page, so this contradiction can be made
                    // only by setting the flag in finished bytes that still hold "/page.htm".
                    QByteArray b = goodCopy();
                    qToLittleEndian(quint32(1), b.data() + 12);
                    return withCrcRenewed(b);
                },
                "it is damaged"},
        // A newer layout may be anything after its version: its number is what is told.
        Spoiled{"ANewerVersion",
                [] {
                    // What follows the version has neither lengths nor a checksum that fit, so the
                    // version must be judged before either. The expected message spells out 3,
                    // that is kVersion + 1, and has to change whenever kVersion does.
                    QByteArray b = goodCopy().left(12);
                    qToLittleEndian(quint32(RecoveryFile::kVersion + 1), b.data() + 8);
                    return b + "whatever a later layout holds";
                },
                "it is in format 3, which this version of Kedo does not know"}),
    [](const ::testing::TestParamInfo<Spoiled>& info) { return std::string(info.param.name); });

} // namespace
