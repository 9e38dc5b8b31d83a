/*
 * Runs a table of macro texts through ParseCommands and compares the names and parameters it
 * finds. Parsing is all or nothing: a stray bracket, an open quote or trailing words give no value
 * at all, even after well-formed commands.
 */
#include "Commands.h"

#include <gtest/gtest.h>

namespace {

struct ParseCase {
    const char* text;
    bool ok;
    std::vector<std::pair<const char*, QStringList>> commands;
};

TEST(ParseCommands, ReadsBracketedCommandsAndQuotedParameters) {
    // Inside quotes, commas and brackets are plain text and a doubled quote stands for one, so "a
    // ""b"", c)][x" is the single parameter a "b", c)][x. Unquoted parameters lose outer blanks
    // but keep inner ones, as in /my apps/kedo.exe.
    const ParseCase cases[] = {
        {"[CreateGroup(Kedo)]", true, {{"CreateGroup", {"Kedo"}}}},
        {" [CreateGroup(Kedo)] [ShowGroup(Kedo,1)] ",
         true,
         {{"CreateGroup", {"Kedo"}}, {"ShowGroup", {"Kedo", "1"}}}},
        {"[AddItem(/p/kedo.exe, \"Kedo.exe\", /p/kedo.exe)]",
         true,
         {{"AddItem", {"/p/kedo.exe", "Kedo.exe", "/p/kedo.exe"}}}},
        {"[CreateGroup(\"a \"\"b\"\", c)][x\")]", true, {{"CreateGroup", {"a \"b\", c)][x"}}}},
        {"[AddItem(/my apps/kedo.exe , \"\" )]", true, {{"AddItem", {"/my apps/kedo.exe", ""}}}},
        {"[ExitProgman]", true, {{"ExitProgman", {}}}},
        {"[Reload()]", true, {{"Reload", {}}}},
        {"", false, {}},
        {"CreateGroup(x)", false, {}},
        {"[CreateGroup(x)", false, {}},
        {"[CreateGroup(x))]", false, {}},
        {"[CreateGroup(a)b)]", false, {}},
        {"[CreateGroup(\"x)]", false, {}},
        {"[CreateGroup(x)][", false, {}},
        {"[CreateGroup(x)] junk", false, {}},
        {"[(x)]", false, {}},
        {"[Create;Group(x)]", false, {}},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        const auto parsed = ParseCommands(QString::fromUtf8(c.text));
        // Must stop the test on a mismatch, since parsed is dereferenced below.
        ASSERT_EQ(parsed.has_value(), c.ok);
        if (!c.ok)
            continue;
        ASSERT_EQ(parsed->size(), c.commands.size());
        for (size_t i = 0; i < c.commands.size(); ++i) {
            EXPECT_EQ(parsed->at(i).name, QString::fromUtf8(c.commands[i].first));
            EXPECT_EQ(parsed->at(i).args, c.commands[i].second);
        }
    }
}

} // namespace
