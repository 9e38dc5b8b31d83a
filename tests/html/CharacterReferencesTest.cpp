// The named character references: the standard's table whole, read as a browser reads it
// (the longest name, legacy names without ";", the rule of attribute values), by prefix for
// completion, and by character for writing one.
#include "CharacterReferences.h"

#include <QString>
#include <cstring>
#include <gtest/gtest.h>

namespace {

using Reference = CharacterReferences::Reference;

std::string nameOf(const Reference* r) {
    return r ? r->name : "(none)";
}

} // namespace

TEST(CharacterReferences, TheStandardsTableWhole) {
    const CharacterReferences::Range all = CharacterReferences::all();
    EXPECT_EQ(all.size(), 2231);
    int legacy = 0;
    for (const Reference* r = all.begin(); r != all.end(); ++r) {
        SCOPED_TRACE(r->name);
        if (r != all.begin()) {
            ASSERT_LT(std::strcmp((r - 1)->name, r->name), 0) << "not sorted by bytes";
        }
        ASSERT_NE(r->first, 0u);
        ASSERT_EQ(r->length, int(std::strlen(r->name)));
        if (!r->legacy())
            continue;
        ++legacy;
        // Each name a browser reads without its ";" is also one with it, for the same text.
        const Reference* twin = CharacterReferences::find(QLatin1String(r->name) + u';');
        ASSERT_NE(twin, nullptr);
        EXPECT_EQ(twin->characters(), r->characters());
    }
    EXPECT_EQ(legacy, 106);
}

TEST(CharacterReferences, FoundByTheirExactName) {
    const struct {
        const char* name;
        QString characters; // empty: no such name
    } cases[] = {
        {"amp;", QStringLiteral("&")},
        {"AMP", QStringLiteral("&")},
        {"nbsp", QStringLiteral("\u00a0")},
        {"eacute;", QStringLiteral("\u00e9")},
        {"rarr;", QStringLiteral("\u2192")},
        // Two characters for one name; one outside the Basic Multilingual Plane.
        {"NotEqualTilde;", QStringLiteral("\u2242\u0338")},
        {"Afr;", QString::fromUcs4(U"\U0001D504")},
        {"CounterClockwiseContourIntegral;", QStringLiteral("\u2233")},
        {"rarr", {}},     // no legacy name: ";" is needed
        {"Amp;", {}},     // names keep their letter case
        {"ampx", {}},     // a longer text is not the name
        {"am", {}},       // nor a shorter one
        {"", {}},         // nothing
        {"am\u00e9", {}}, // nor a character outside ASCII
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Reference* r = CharacterReferences::find(QString::fromUtf8(c.name));
        if (c.characters.isEmpty()) {
            EXPECT_EQ(r, nullptr) << nameOf(r);
        } else {
            ASSERT_NE(r, nullptr);
            EXPECT_STREQ(r->name, c.name);
            EXPECT_EQ(r->characters(), c.characters);
        }
    }
}

TEST(CharacterReferences, TheLongestNameTheTextStartsWith) {
    const struct {
        const char* text; // after the &
        bool inAttribute;
        const char* read; // nullptr: no reference
    } cases[] = {
        {"amp;x", false, "amp;"},
        {"ampx", false, "amp"}, // legacy: read without its ";"
        {"AMP", false, "AMP"},
        {"nbsp;", false, "nbsp;"},
        {"nbsp ", false, "nbsp"},
        {"notin;", false, "notin;"},
        {"notit;", false, "not"},
        {"lta", false, "lt"},
        {"rarr ", false, nullptr}, // only names with ";" beyond the legacy ones
        {"rarr;", false, "rarr;"},
        {"xyz;", false, nullptr},
        {"", false, nullptr},
        {";", false, nullptr},
        {"CounterClockwiseContourIntegral;", false, "CounterClockwiseContourIntegral;"},
        {"CounterClockwiseContourIntegral", false, nullptr},
        {"copy\u00e9", false, "copy"},
        // In an attribute's value a legacy name followed by = or a letter or digit is text.
        {"copy=2", true, nullptr},
        {"copyx", true, nullptr},
        {"copy2", true, nullptr},
        {"copy-2", true, "copy"},
        {"copy", true, "copy"},
        {"copy\"", true, "copy"},
        {"copy;=2", true, "copy;"},
        {"notit", true, nullptr},
        {"lt=", false, "lt"}, // in text the rule does not hold
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << (c.inAttribute ? " in a value" : ""));
        const Reference* r =
            CharacterReferences::longestMatch(QString::fromUtf8(c.text), c.inAttribute);
        EXPECT_EQ(nameOf(r), c.read ? c.read : "(none)");
    }
}

TEST(CharacterReferences, NamesByPrefixForCompletion) {
    const struct {
        const char* prefix;
        int count; // -1: every name
        const char* first;
    } cases[] = {
        {"", -1, "AElig"},
        {"amp", 2, "amp"},
        {"nbs", 2, "nbsp"},
        {"Abr", 1, "Abreve;"},
        {"zz", 0, nullptr},
        {"\u00e9", 0, nullptr},
        {"CounterClockwiseContourIntegral;", 1, "CounterClockwiseContourIntegral;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefix);
        const QString prefix = QString::fromUtf8(c.prefix);
        const CharacterReferences::Range r = CharacterReferences::startingWith(prefix);
        // Exactly the names that start so, as a look at every name finds them.
        int expected = 0;
        for (const Reference& e : CharacterReferences::all())
            expected += QLatin1String(e.name).startsWith(prefix) ? 1 : 0;
        EXPECT_EQ(r.size(), expected);
        EXPECT_EQ(r.size(), c.count < 0 ? CharacterReferences::all().size() : c.count);
        for (const Reference& e : r)
            EXPECT_TRUE(QLatin1String(e.name).startsWith(prefix)) << e.name;
        if (c.first) {
            ASSERT_FALSE(r.empty());
            EXPECT_STREQ(r.first->name, c.first);
        }
    }
}

TEST(CharacterReferences, TheNameWrittenForACharacter) {
    const struct {
        char32_t character;
        const char* name;
    } cases[] = {
        {U'&', "amp;"},    // not AMP;
        {U'<', "lt;"},     // not LT;
        {U'"', "quot;"},   // not QUOT;
        {U'\'', "apos;"},  // not in HTML 4, but the standard's
        {0xa0, "nbsp;"},   // not NonBreakingSpace;
        {0xe9, "eacute;"}, // lower case
        {0xc6, "AElig;"},  // upper case where that is its name
        {0x2192, "rarr;"}, // HTML 4's, not rightarrow; or srarr;
        {0x2260, "ne;"},   // HTML 4's, not NotEqual;
        {0x1d504, "Afr;"}, // outside the Basic Multilingual Plane
        {U'a', nullptr},   // no name of its own
        {0x4e00, nullptr}, // nor most of Unicode
        {0x2242, "esim;"}, // alone, not the first of NotEqualTilde;'s two
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << unsigned(c.character));
        EXPECT_EQ(nameOf(CharacterReferences::nameFor(c.character)), c.name ? c.name : "(none)");
    }
    // Every name written stands for its character alone.
    for (const Reference& e : CharacterReferences::all()) {
        if (e.second)
            continue;
        const Reference* written = CharacterReferences::nameFor(e.first);
        ASSERT_NE(written, nullptr) << e.name;
        EXPECT_EQ(written->first, e.first);
        EXPECT_EQ(written->second, 0u);
        EXPECT_FALSE(written->legacy());
    }
}
