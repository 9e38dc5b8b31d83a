/*
 * Checks IniFile against real files in temporary folders: bytes go straight to disk, a value is
 * read or written through the class, and the outcome is compared as text or byte for byte. Much of
 * it is tables of cases walked by a loop, with the case named when a check fails. Reading is tried
 * both by ReadString on the file and by readSection with ReadString on its result, and the two
 * must agree. Writing is checked by the bytes on disk and by reading the value back. Writes that
 * are refused or fail must raise EIniFileError and leave an existing file as it was.
 */
#include "IniFile.h"
#include "Errors.h"

#include "FileSizeLimit.h"
#include "TestFiles.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <random>

namespace {

// The generator's sequence is laid down by the C++ standard, so a seed gives the same bytes in
// each run and a failure can be repeated. The low eight bits are kept, so zero bytes, line breaks
// and brackets can all turn up.
QByteArray garbage(int n, unsigned seed) {
    std::mt19937 rng(seed);
    QByteArray b(n, '\0');
    for (char& c : b)
        c = char(rng() & 0xff);
    return b;
}

// The file is given as bytes but the expected value as text, because the decoding between them is
// under test too.
struct ReadCase {
    const char* name;
    QByteArray file; // "<none>": no file at all
    const char* section;
    const char* key;
    QString expected; // with the default "dflt"
};

// A name is looked up through the whole file, not just in the first section that bears it: in "[P]
// A=1 [P] K=two [P] K=three" the first P has no K, so the search goes on and gives "two".
TEST(IniFile, ReadsValuesAsThePrivateProfileDoes) {
    // 1 << 20 is 1048576 bytes on a single line; the key on the line after it must still be found.
    const QByteArray megabyte(1 << 20, 'm');
    // Where the rules are least obvious: the first equals sign splits a line, so "K=a=b" gives
    // "a=b"; an empty value counts as found, so the default is not used; a section line may lack
    // its closing bracket. The byte e9 before a line break is not valid UTF-8 and is read as
    // Latin-1, while c3 a9 is read as UTF-8, and both give the same letter.
    const ReadCase cases[] = {
        {"missing file", "<none>", "PREFERENCES", "TestEngine", "dflt"},
        {"empty file", "", "PREFERENCES", "TestEngine", "dflt"},
        {"missing section", "[OTHER]\nTestEngine=x\n", "PREFERENCES", "TestEngine", "dflt"},
        {"missing key", "[PREFERENCES]\nTestHint=x\n", "PREFERENCES", "TestEngine", "dflt"},
        {"names without regard to case", "[preferences]\ntestengine=/usr/bin/firefox\n",
         "PREFERENCES", "TestEngine", "/usr/bin/firefox"},
        {"blanks around section, key and value", "  [ PREFERENCES ]  \n \t TestEngine \t=  a b  \n",
         "PREFERENCES", "TestEngine", "a b"},
        {"value taken raw", "[P]\nK=\"C:\\Program Files\\x,y\";z %1\n", "P", "K",
         "\"C:\\Program Files\\x,y\";z %1"},
        {"equals sign inside the value", "[P]\nK=a=b\n", "P", "K", "a=b"},
        {"empty value is empty, not the default", "[P]\nK=\n", "P", "K", ""},
        {"duplicate keys: the first wins", "[P]\nK=first\nK=second\n", "P", "K", "first"},
        {"duplicate sections: the first key wins", "[P]\nA=1\n[P]\nK=two\n[P]\nK=three\n", "P", "K",
         "two"},
        {"CR LF line breaks", "[P]\r\nA=1\r\nK=v\r\n", "P", "K", "v"},
        {"no final line break", "[P]\nK=last", "P", "K", "last"},
        {"a key before any section belongs to none", "K=x\n[P]\nA=1\n", "P", "K", "dflt"},
        {"a key of another section", "[P]\nA=1\n[Q]\nK=x\n", "P", "K", "dflt"},
        {"comment lines are no keys", "[P]\n;K=commented\nK=real\n", "P", "K", "real"},
        {"a section line without its bracket", "[P\nK=v\n", "P", "K", "v"},
        {"Latin-1 bytes", "[P]\nK=caf\xe9\n", "P", "K", QStringLiteral("caf\u00e9")},
        {"UTF-8 bytes", "[P]\nK=caf\xc3\xa9\n", "P", "K", QStringLiteral("caf\u00e9")},
        {"binary garbage around the section", garbage(4096, 1) + "\n[P]\nK=v\n" + garbage(4096, 2),
         "P", "K", "v"},
        {"a line of a megabyte", "[P]\nK=" + megabyte + "\nA=1\n", "P", "A", "1"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const ReadCase& c : cases) {
        // A fresh name for each case, so no case sees the file of another; the first case depends
        // on this, as its file must not exist.
        const QString path = dir.filePath(QStringLiteral("case%1.ini").arg(++n));
        if (c.file != "<none>")
            writeAll(path, c.file);
        const IniFile ini(path);
        // The default "dflt" is no value in the table's files, so getting it back shows that
        // nothing was found.
        EXPECT_EQ(ini.ReadString(QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                                 QStringLiteral("dflt")),
                  c.expected)
            << c.name;
        // A section read at once gives each key as ReadString does.
        EXPECT_EQ(ini.readSection(QString::fromLatin1(c.section))
                      .ReadString(QString::fromLatin1(c.key), QStringLiteral("dflt")),
                  c.expected)
            << c.name << ", the section read at once";
    }
}

// The whole file is compared before and after, so a change to any line besides the key's own shows
// up as well.
struct WriteCase {
    const char* name;
    QByteArray before; // "<none>": no file at all
    const char* key;
    const char* value;
    QByteArray after;
};

// A changed line is written anew as key=value: "  TestEngine = old  " becomes "TestEngine=new",
// without the old blanks and with the caller's spelling of the key. The lines around it, comments
// and blank ones included, keep their bytes.
TEST(IniFile, WritingChangesOnlyTheKeysLine) {
    // A new key goes after the last line of its section that is not blank, so the gap before the
    // next section stays. A new section is set off by one blank line, but not at the top of a new
    // file. A last line without a break gets one only if something follows it: replacing
    // "TestEngine=a" there adds none. The garbage case gives its length, 8, because a zero byte
    // inside the literal would otherwise end it early.
    const WriteCase cases[] = {
        {"new file", "<none>", "TestEngine", "/usr/bin/x",
         "[PREFERENCES]\nTestEngine=/usr/bin/x\n"},
        {"empty value", "<none>", "TestHint", "", "[PREFERENCES]\nTestHint=\n"},
        {"existing key, every other line kept",
         "; my settings\r\n\r\n[Other]\r\nTestEngine=keep\r\n\r\n[PREFERENCES]\r\n  TestEngine = "
         "old  "
         "\r\n; note\r\nTestHint=h\r\n",
         "TestEngine", "new",
         "; my "
         "settings\r\n\r\n[Other]\r\nTestEngine=keep\r\n\r\n[PREFERENCES]\r\nTestEngine=new\r\n; "
         "note\r\nTestHint=h\r\n"},
        {"key found without regard to case", "[preferences]\ntestengine=old\n", "TestEngine", "new",
         "[preferences]\nTestEngine=new\n"},
        {"duplicate keys: the first is changed", "[PREFERENCES]\nTestEngine=a\nTestEngine=b\n",
         "TestEngine", "c", "[PREFERENCES]\nTestEngine=c\nTestEngine=b\n"},
        {"key added after the section's last line, before the blank lines",
         "[PREFERENCES]\nTestEngine=a\n\n\n[Next]\nX=1\n", "TestHint", "h",
         "[PREFERENCES]\nTestEngine=a\nTestHint=h\n\n\n[Next]\nX=1\n"},
        {"key added to an empty section", "[PREFERENCES]\n[Next]\n", "TestHint", "h",
         "[PREFERENCES]\nTestHint=h\n[Next]\n"},
        {"section added after a blank line", "[Other]\nX=1\n", "TestHint", "h",
         "[Other]\nX=1\n\n[PREFERENCES]\nTestHint=h\n"},
        {"section added in the file's line breaks", "[Other]\r\nX=1\r\n", "TestHint", "h",
         "[Other]\r\nX=1\r\n\r\n[PREFERENCES]\r\nTestHint=h\r\n"},
        {"last line without a break gets one", "[PREFERENCES]\nTestEngine=a", "TestHint", "h",
         "[PREFERENCES]\nTestEngine=a\nTestHint=h\n"},
        {"last line without a break, key replaced", "[PREFERENCES]\nTestEngine=a", "TestEngine",
         "b", "[PREFERENCES]\nTestEngine=b"},
        {"binary garbage elsewhere kept byte for byte",
         QByteArray("\x00\xff\x01junk\n", 8) + "[PREFERENCES]\nTestEngine=a\n", "TestEngine", "b",
         QByteArray("\x00\xff\x01junk\n", 8) + "[PREFERENCES]\nTestEngine=b\n"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const WriteCase& c : cases) {
        const QString path = dir.filePath(QStringLiteral("case%1.ini").arg(++n));
        if (c.before != "<none>")
            writeAll(path, c.before);
        IniFile ini(path);
        ini.WriteString(QStringLiteral("PREFERENCES"), QString::fromLatin1(c.key),
                        QString::fromLatin1(c.value));
        // The bytes are compared before the value is read back, so a mistake made alike in writing
        // and reading cannot hide.
        EXPECT_EQ(readAll(path), c.after) << c.name;
        EXPECT_EQ(ini.ReadString(QStringLiteral("PREFERENCES"), QString::fromLatin1(c.key),
                                 QStringLiteral("dflt")),
                  QString::fromLatin1(c.value))
            << c.name;
    }
}

// The blanks around a value are cut first, then one pair of like quotes at its two ends; blanks
// inside the pair are part of the value.
TEST(IniFile, OnePairOfEnclosingQuotesIsDropped) {
    // A pair needs two characters, so a single quote mark stays as it is. Only the outer pair
    // goes: ""twice"" gives "twice" with its quotes. In "/opt/x y/z" --new the last character is
    // no quote, so nothing is removed and the program path keeps its quotes for whoever splits the
    // command.
    const struct {
        const char* name;
        const char* line; // after "[P]\n"
        const char* value;
    } cases[] = {
        {"double quotes", "K=\"/usr/bin/firefox\"", "/usr/bin/firefox"},
        {"single quotes", "K='/usr/bin/firefox'", "/usr/bin/firefox"},
        {"blanks around the quotes", "K =  \t\"/opt/my browser\"  ", "/opt/my browser"},
        {"blanks inside the quotes stay", "K=\"  a b  \"", "  a b  "},
        {"only one pair", "K=\"\"twice\"\"", "\"twice\""},
        {"empty between quotes", "K=\"\"", ""},
        {"mismatched quotes", "K=\"/usr/bin/x'", "\"/usr/bin/x'"},
        {"one quote alone", "K=\"", "\""},
        {"opening quote only", "K=\"/usr/bin/x", "\"/usr/bin/x"},
        {"closing quote only", "K=/usr/bin/x\"", "/usr/bin/x\""},
        {"quotes inside", "K=/usr/bin/x --title \"a b\" -f", "/usr/bin/x --title \"a b\" -f"},
        {"quoted program with arguments", "K=\"/opt/x y/z\" --new", "\"/opt/x y/z\" --new"},
        {"other quotes inside a pair", "K='say \"hi\"'", "say \"hi\""},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("kedo.INI"));
    for (const auto& c : cases) {
        // The file is overwritten for each case, and the reader is made after that, so it meets
        // only this case's line.
        writeAll(path, QByteArray("[P]\n") + c.line + "\n");
        EXPECT_EQ(IniFile(path).ReadString(QStringLiteral("P"), QStringLiteral("K"), {}),
                  QString::fromLatin1(c.value))
            << c.name;
    }
}

// The counterpart of dropping quotes: a value goes into double quotes just when reading it bare
// would lose something, that is when it has a blank at either end or is itself enclosed in a pair.
TEST(IniFile, AValueTheReaderWouldChangeIsWrittenInQuotes) {
    // Take "quoted" with its quotes: bare, it would be read back without them, so the line becomes
    // K=""quoted"" and the reader removes the outer pair only. Mismatched quotes, or quotes in the
    // middle, survive reading and are written bare.
    const struct {
        const char* value;
        const char* line; // as written
    } cases[] = {
        {"/usr/bin/firefox", "K=/usr/bin/firefox"},
        {"say \"hi\" to 'me'", "K=say \"hi\" to 'me'"},
        {"\"/usr/bin/x'", "K=\"/usr/bin/x'"},
        {"\"", "K=\""},
        {"\"quoted\"", "K=\"\"quoted\"\""},
        {"'single'", "K=\"'single'\""},
        {"\"\"", "K=\"\"\"\""},
        {" leading blank", "K=\" leading blank\""},
        {"trailing tab\t", "K=\"trailing tab\t\""},
        {" ", "K=\" \""},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("kedo.INI"));
    for (const auto& c : cases) {
        // Without the old file the write has to create everything, so the file can be compared
        // whole: the section line and one key line.
        QFile::remove(path);
        IniFile ini(path);
        ini.WriteString(QStringLiteral("P"), QStringLiteral("K"), QString::fromLatin1(c.value));
        EXPECT_EQ(readAll(path), QByteArray("[P]\n") + c.line + "\n") << c.value;
        EXPECT_EQ(ini.ReadString(QStringLiteral("P"), QStringLiteral("K"), {}),
                  QString::fromLatin1(c.value));
    }
}

// One object and one file serve all the values, so each round replaces lines of another length
// left by the round before.
TEST(IniFile, ValuesOfAnyLengthAndCharacterReadBack) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("kedo.INI"));
    IniFile ini(path);
    // The third value holds the characters that have a meaning in such a file: quotes, a
    // semicolon, brackets and an equals sign. None of them stands where it would change how the
    // line is read.
    const QString values[] = {
        QString(300, QLatin1Char('p')), // past the old 255-character limit
        QString(1 << 20, QLatin1Char('q')),
        QStringLiteral("C:\\Tools\\View.exe, \"quoted\" ; [x] =y"),
        QStringLiteral("/home/\u00e9l\u00e8ve/\u56fe\u7247/viewer"),
    };
    for (const QString& v : values) {
        ini.WriteString(QStringLiteral("PREFERENCES"), QStringLiteral("ViewerEngine"), v);
        // The second key stands after the long line, so reading it back shows that the long value
        // neither ran into it nor cut it off.
        ini.WriteString(QStringLiteral("PREFERENCES"), QStringLiteral("ViewerHint"), v.left(20));
        EXPECT_EQ(ini.ReadString(QStringLiteral("PREFERENCES"), QStringLiteral("ViewerEngine"), {}),
                  v);
        EXPECT_EQ(ini.ReadString(QStringLiteral("PREFERENCES"), QStringLiteral("ViewerHint"), {}),
                  v.left(20));
    }
}

// A line break inside a value would split its line in two, and the rest would be read as a line of
// its own: "x", a break and "ViewerEngine=/bin/evil" would set a second key. Such a value is
// refused before the file is changed.
TEST(IniFile, AValueWithALineBreakIsRefusedAndTheFileKept) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("kedo.INI"));
    const QByteArray before = "[PREFERENCES]\nTestEngine=a\n";
    writeAll(path, before);
    IniFile ini(path);
    // Each kind of refused character stands alone in one value: line feed, carriage return and the
    // zero character. The zero is joined in as a QChar.
    for (const QString& v : {QStringLiteral("x\nViewerEngine=/bin/evil"), QStringLiteral("x\ry"),
                             QStringLiteral("x") + QChar(0) + QStringLiteral("y")}) {
        try {
            ini.WriteString(QStringLiteral("PREFERENCES"), QStringLiteral("TestEngine"), v);
            ADD_FAILURE() << "no error for " << v.toStdString();
        } catch (const EIniFileError& e) {
            // The message carries the path just as it was given to the constructor.
            EXPECT_EQ(e.message(), QStringLiteral("Unable to write to ") + path);
        }
        EXPECT_EQ(readAll(path), before);
    }
}

TEST(IniFile, AFileThatCannotBeCreatedRaisesTheError) {
    // Tests run as root, where permission bits stop no write; a folder that cannot exist
    // because its parent is a regular file stands in for a read-only one.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeAll(dir.filePath(QStringLiteral("plain")), "not a folder");
    const QString path = dir.filePath(QStringLiteral("plain/kedo.INI"));
    // Making the object is no error even for a path that cannot exist; the failure comes with the
    // write, so the constructor stands outside the try block.
    IniFile ini(path);
    try {
        ini.WriteString(QStringLiteral("PREFERENCES"), QStringLiteral("TestEngine"),
                        QStringLiteral("x"));
        ADD_FAILURE() << "no error";
    } catch (const EIniFileError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unable to write to ") + path);
    }
    // Reading the same path raises nothing: a file that cannot be opened counts as one without the
    // key, and the default comes back.
    EXPECT_EQ(ini.ReadString(QStringLiteral("PREFERENCES"), QStringLiteral("TestEngine"),
                             QStringLiteral("dflt")),
              QStringLiteral("dflt"));
}

// Writing must not cut the old file before the new content is complete, or a write that fails
// halfway would lose the user's settings.
TEST(IniFile, AWriteThatStopsShortLeavesTheFileWhole) {
    // The file-size limit stops writes for root too: the new file cannot be written out. A
    // short file is where Qt's buffered writing once reported the cut file as written.
    const struct {
        const char* name;
        // The size in bytes that no file may exceed while the write runs.
        rlim_t limit;
        qsizetype valueLength;
    } cases[] = {
        {"longer than a write buffer", 4096, 64 * 1024},
        {"within a write buffer", 150, 300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("kedo.INI"));
        // These 48 bytes fit under both limits. With the new value the file would need 48 - 1 +
        // 300 = 347 bytes against a limit of 150, or 65583 against 4096, so the write fails in
        // both cases.
        const QByteArray before = "; keep me\n[PREFERENCES]\nTestEngine=a\nTestHint=b\n";
        writeAll(path, before);
        IniFile ini(path);
        // Set in the handler and checked after the block, so a write that returns without an error
        // fails the test too.
        bool raised = false;
        {
            // The limit is taken after the old file is written, and the object ends with this
            // block, ahead of the checks below.
            const FileSizeLimit limit(c.limit);
            try {
                ini.WriteString(QStringLiteral("PREFERENCES"), QStringLiteral("TestEngine"),
                                QString(c.valueLength, QLatin1Char('z')));
            } catch (const EIniFileError& e) {
                raised = true;
                EXPECT_EQ(e.message(), QStringLiteral("Unable to write to ") + path);
            }
        }
        EXPECT_TRUE(raised);
        EXPECT_EQ(readAll(path), before);
        // Hidden files are listed as well, so a temporary file whose name begins with a dot would
        // also be noticed.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                  QStringList{QStringLiteral("kedo.INI")})
            << "no part-written file is left beside it";
    }
}

// CR followed by LF is one break, and a CR without an LF is a break by itself. In "[P]", CR, CR,
// LF, "K=v" the first CR ends the section line and the CR LF after it ends an empty line, which
// does not close the section.
TEST(IniFile, LinesEndAtCrLfLfOrALoneCr) {
    // In the case where a CR ends a value, the line is "K=v " and the blank before the CR is cut,
    // giving "v"; K2 on the next line is another key, not more of the value.
    const ReadCase cases[] = {
        {"CR alone", "[P]\rA=1\rK=v\r", "P", "K", "v"},
        {"CR alone, no final break", "[OTHER]\rK=x\r[P]\rK=v", "P", "K", "v"},
        {"CR alone ends a section", "[P]\rA=1\r[Q]\rK=x\r", "P", "K", "dflt"},
        {"CR alone ends a value", "[P]\rK=v \rK2=w\r", "P", "K", "v"},
        {"all three in one file", "[P]\r\nA=1\nB=2\rK=v\r\n", "P", "K", "v"},
        {"CR before CR LF: an empty line between", "[P]\r\r\nK=v\r\n", "P", "K", "v"},
        {"blank lines of lone CRs", "\r\r[P]\r\r\rK=v", "P", "K", "v"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const ReadCase& c : cases) {
        const QString path = dir.filePath(QStringLiteral("case%1.ini").arg(++n));
        writeAll(path, c.file);
        const IniFile ini(path);
        EXPECT_EQ(ini.ReadString(QString::fromLatin1(c.section), QString::fromLatin1(c.key),
                                 QStringLiteral("dflt")),
                  c.expected)
            << c.name;
        // The section read at once has to split lines by the same rules: with a lone CR before
        // "[Q]", K belongs to Q and P gives the default.
        EXPECT_EQ(ini.readSection(QString::fromLatin1(c.section))
                      .ReadString(QString::fromLatin1(c.key), QStringLiteral("dflt")),
                  c.expected)
            << c.name << ", the section read at once";
    }
}

// Only spaces at the end of the default are cut. Leading spaces and a tab at the end stay, and a
// default of nothing but spaces comes back empty.
TEST(IniFile, TheDefaultComesBackWithoutTheSpacesAtItsEnd) {
    const struct {
        const char* def;
        const char* expected;
    } cases[] = {
        {"default  ", "default"},
        {"one two  ", "one two"},
        {"one two", "one two"},
        {"  leading", "  leading"},
        {" ", ""},
        {"   ", ""},
        {"", ""},
        {"tab\t", "tab\t"}, // a blank is a space to the old reader
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString present = dir.filePath(QStringLiteral("kedo.INI"));
    writeAll(present, "[P]\nA=1\n");
    // No file, no section, no key: each gives the default.
    const struct {
        const char* path;
        const char* section;
    } places[] = {{"missing.INI", "P"}, {"kedo.INI", "Q"}, {"kedo.INI", "P"}};
    for (const auto& place : places) {
        const IniFile ini(dir.filePath(QString::fromLatin1(place.path)));
        const QString section = QString::fromLatin1(place.section);
        for (const auto& c : cases) {
            // The same default is tried at three places, so the trace names the place and puts the
            // default in quotes, where its spaces can be seen.
            SCOPED_TRACE(testing::Message()
                         << place.path << " [" << place.section << "] \"" << c.def << "\"");
            EXPECT_EQ(ini.ReadString(section, QStringLiteral("K"), QString::fromLatin1(c.def)),
                      QString::fromLatin1(c.expected));
            // Reading a section that is not there gives an object that can still be asked, and it
            // trims the default in the same way.
            EXPECT_EQ(ini.readSection(section).ReadString(QStringLiteral("K"),
                                                          QString::fromLatin1(c.def)),
                      QString::fromLatin1(c.expected));
        }
    }
    // A value found keeps its blanks inside quotes.
    writeAll(present, "[P]\nK=\"v  \"\n");
    EXPECT_EQ(IniFile(present).ReadString(QStringLiteral("P"), QStringLiteral("K"),
                                          QStringLiteral("d  ")),
              QStringLiteral("v  "));
}

// The first break found in the file decides what a written line ends with; breaks already there
// are not made uniform.
TEST(IniFile, ALineWrittenTakesTheFilesLineBreak) {
    // In the mixed file the first break is CR LF, so the added line is "TestHint=h" with CR LF,
    // though the line before it ends in LF and keeps it. Where the last line has no break, the
    // file's own kind is added to it first, or the new key would run on from its value. The blank
    // line before a new section is made with the same break.
    const WriteCase cases[] = {
        {"CR alone, key added", "[PREFERENCES]\rTestEngine=a\r", "TestHint", "h",
         "[PREFERENCES]\rTestEngine=a\rTestHint=h\r"},
        {"CR alone, key replaced", "[PREFERENCES]\rTestEngine=a\rTestHint=h\r", "TestEngine", "b",
         "[PREFERENCES]\rTestEngine=b\rTestHint=h\r"},
        {"CR alone, section added", "[Other]\rX=1\r", "TestHint", "h",
         "[Other]\rX=1\r\r[PREFERENCES]\rTestHint=h\r"},
        {"CR alone, last line without a break", "[PREFERENCES]\rTestEngine=a", "TestHint", "h",
         "[PREFERENCES]\rTestEngine=a\rTestHint=h\r"},
        {"CR LF stays CR LF", "[PREFERENCES]\r\nTestEngine=a\r\n\r\n[Next]\r\n", "TestHint", "h",
         "[PREFERENCES]\r\nTestEngine=a\r\nTestHint=h\r\n\r\n[Next]\r\n"},
        {"LF stays LF", "[PREFERENCES]\nTestEngine=a\n", "TestHint", "h",
         "[PREFERENCES]\nTestEngine=a\nTestHint=h\n"},
        {"mixed: the first break, every other kept", "[PREFERENCES]\r\nTestEngine=a\rX=1\n",
         "TestHint", "h", "[PREFERENCES]\r\nTestEngine=a\rX=1\nTestHint=h\r\n"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    int n = 0;
    for (const WriteCase& c : cases) {
        const QString path = dir.filePath(QStringLiteral("case%1.ini").arg(++n));
        writeAll(path, c.before);
        IniFile ini(path);
        ini.WriteString(QStringLiteral("PREFERENCES"), QString::fromLatin1(c.key),
                        QString::fromLatin1(c.value));
        EXPECT_EQ(readAll(path), c.after) << c.name;
        EXPECT_EQ(ini.ReadString(QStringLiteral("PREFERENCES"), QString::fromLatin1(c.key),
                                 QStringLiteral("dflt")),
                  QString::fromLatin1(c.value))
            << c.name;
    }
}

// What follows the last dot in the file name is replaced, whatever its letter case, and a name
// without a dot gets the extension added. So "kedo.bin.x" becomes "kedo.bin.INI", and the dot in
// "/opt/kedo.d/kedo" is left alone because it stands before the last slash.
TEST(IniFilePath, ReplacesTheExtensionOfTheFileName) {
    const struct {
        const char* exe;
        const char* ini;
    } cases[] = {
        {"/opt/kedo/kedo", "/opt/kedo/kedo.INI"},
        {"/opt/kedo/kedo.exe", "/opt/kedo/kedo.INI"},
        {"/opt/kedo/KEDO.EXE", "/opt/kedo/KEDO.INI"},
        {"/opt/kedo.d/kedo", "/opt/kedo.d/kedo.INI"}, // a dot in a folder name is no extension
        {"/opt/kedo/kedo.bin.x", "/opt/kedo/kedo.bin.INI"},
        {"kedo", "kedo.INI"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IniFilePath(QString::fromLatin1(c.exe)), QString::fromLatin1(c.ini)) << c.exe;
}

} // namespace
