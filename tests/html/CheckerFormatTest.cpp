// The checker's output is believed whole or not at all.
#include "CheckerFormat.h"

#include <gtest/gtest.h>

namespace {

bool parses(const std::string& out, std::vector<CheckerFormat::Record>* records = nullptr) {
    std::vector<CheckerFormat::Record> r;
    const bool ok = CheckerFormat::parse(out.data(), out.size(), r);
    if (records)
        *records = r;
    return ok;
}

TEST(CheckerFormat, WrittenRecordsReadBackAsTheyWere) {
    // Texts with the format's own bytes in them: line breaks, an E record, digits.
    const std::vector<CheckerFormat::Record> written = {
        {1, 1, 'e', "<foo> is not recognized!"},
        {0, 0, 'w', "two\nlines\nE 1\n"},
        {123456, 78, 'a', ""},
        {2, 3, 'w', "caf\xc3\xa9 \xf0\x9f\x98\x80"},
    };
    std::string out = CheckerFormat::header();
    for (const auto& r : written)
        CheckerFormat::append(out, r);
    CheckerFormat::appendEnd(out, written.size());
    std::vector<CheckerFormat::Record> read;
    ASSERT_TRUE(parses(out, &read));
    ASSERT_EQ(read.size(), written.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].line, written[i].line);
        EXPECT_EQ(read[i].column, written[i].column);
        EXPECT_EQ(read[i].kind, written[i].kind);
        EXPECT_EQ(read[i].text, written[i].text);
    }
    EXPECT_TRUE(parses("kedo-check 1\nE 0\n"));
}

TEST(CheckerFormat, AnythingButAWholeOutputIsRefused) {
    const char* const refused[] = {
        "",
        "kedo-check 2\nE 0\n",
        "kedo-check 1\n",                               // no end record: the checker died
        "kedo-check 1\nM 1 1 e 2\nab\n",                // the same after a message
        "kedo-check 1\nE 1\n",                          // counts a message it did not write
        "kedo-check 1\nM 1 1 e 2\nab\nE 0\n",           // counts too few
        "kedo-check 1\nE 0\nmore",                      // bytes after the end
        "kedo-check 1\nM 1 1 e 400\nshort\nE 1\n",      // a text longer than the output
        "kedo-check 1\nM 1 1 e 2\nabc\nE 1\n",          // a text longer than it says
        "kedo-check 1\nM 1 1 x 2\nab\nE 1\n",           // no such kind
        "kedo-check 1\nM 01 1 e 2\nab\nE 1\n",          // a leading zero
        "kedo-check 1\nM -1 1 e 2\nab\nE 1\n",          // a sign
        "kedo-check 1\nM 1  1 e 2\nab\nE 1\n",          // two blanks
        "kedo-check 1\nM 99999999999 1 e 2\nab\nE 1\n", // a number past the largest
        "kedo-check 1\nX 1 1 e 2\nab\nE 1\n",
        "kedo-check 1\nM 1 1 e 2\nab", // its line break missing
    };
    for (const char* out : refused) {
        std::vector<CheckerFormat::Record> read;
        EXPECT_FALSE(parses(out, &read)) << out;
        EXPECT_TRUE(read.empty()) << out;
    }
}

} // namespace
