// What the completion list offers at a place of a page and what an entry writes: element
// names, the elements open before "</", attributes not yet present, the values of enumerated
// attributes, references with their characters; nothing in comments, scripts and styles or in
// free values; the case the user typed followed.
#include "MarkupCompletion.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

struct Marked {
    TextSource page;
    int pos;
    explicit Marked(const char* marked)
        : page(QString::fromUtf8(marked).remove(QLatin1Char('|'))),
          pos(int(QString::fromUtf8(marked).indexOf(u'|'))) {}
};

// The first count labels, blank-separated.
QString firstLabels(const Completion& c, int count) {
    QStringList labels;
    for (int i = 0; i < int(c.items.size()) && i < count; ++i)
        labels << c.items[size_t(i)].label;
    return labels.join(QLatin1Char(' '));
}

bool offers(const Completion& c, const char* label) {
    return std::any_of(c.items.begin(), c.items.end(),
                       [&](const CompletionItem& i) { return i.label == QLatin1String(label); });
}

// The page after the first entry is chosen, with "|" where the caret then stands.
QString afterFirst(const Marked& m, const Completion& c) {
    const CompletionItem& item = c.items.front();
    QString text = m.page.text();
    text.replace(c.replaceStart, c.replaceEnd - c.replaceStart, item.insert);
    text.insert(c.replaceStart + item.caret, QLatin1Char('|'));
    return text;
}

} // namespace

TEST(Completion, WhatIsOfferedAndWhatTheFirstEntryWrites) {
    using K = Completion;
    const struct {
        const char* page;
        Completion::Kind kind;
        const char* first; // the first labels
        const char* after; // the page once the first is chosen
    } cases[] = {
        // Element names after "<" and a letter, in the case typed.
        {"<d|", K::ElementName, "data datalist dd del details dfn dialog dir div", "<data|"},
        {"<H|", K::ElementName, "H1 H2 H3 H4 H5 H6 HEAD", "<H1|"},
        {"<h|", K::ElementName, "h1 h2", "<h1|"},
        {"<Bl|", K::ElementName, "Blink Blockquote", "<Blink|"},
        {"<fo|", K::ElementName, "font footer form", "<font|"},
        {"<cen|ter>", K::ElementName, "center", "<center|>"},
        {"x <|", K::ElementName, "a abbr acronym", "x <a|"},
        // After "</": the innermost open element first, as the page writes it, with ">".
        {"<div><p>x</|", K::EndTagName, "p div a", "<div><p>x</p>|"},
        {"<DIV>x</|", K::EndTagName, "DIV a", "<DIV>x</DIV>|"},
        {"<ul><li>a<li>b</|", K::EndTagName, "li ul", "<ul><li>a<li>b</li>|"},
        {"<table><tr><td>x</t|", K::EndTagName, "td tr table tbody", "<table><tr><td>x</td>|"},
        {"<p>a<br><img src=x></|", K::EndTagName, "p a", "<p>a<br><img src=x></p>|"},
        {"<div><span>x</span></|>", K::EndTagName, "div", "<div><span>x</span></div>|"},
        {"<div><b>x</B|", K::EndTagName, "B", "<div><b>x</B>|"},
        {"<section>\r\n</|\r\n", K::EndTagName, "section", "<section>\r\n</section>|\r\n"},
        // Script and style: only their own end tag.
        {"<script>var x;</|", K::EndTagName, "script", "<script>var x;</script>|"},
        {"<STYLE>p{}</st|", K::EndTagName, "style", "<STYLE>p{}</style>|"},
        {"<STYLE>p{}</|", K::EndTagName, "STYLE", "<STYLE>p{}</STYLE>|"},
        // Attributes the tag does not hold yet, written with their quotes, the caret inside.
        {"<a |", K::AttributeName, "accesskey autocapitalize", "<a accesskey=\"|\""},
        {"<a hr|", K::AttributeName, "href hreflang", "<a href=\"|\""},
        {"<IMG S|", K::AttributeName, "SIZES SLOT SPELLCHECK SRC SRCSET", "<IMG SIZES=\"|\""},
        {"<IMG |", K::AttributeName, "ACCESSKEY", "<IMG ACCESSKEY=\"|\""},
        {"<a href=\"x\" tar|>", K::AttributeName, "target", "<a href=\"x\" target=\"|\">"},
        {"<a tar|=\"_top\">", K::AttributeName, "target", "<a target|=\"_top\">"},
        {"<input type=\"text\"\r\n |", K::AttributeName, "accept",
         "<input type=\"text\"\r\n accept=\"|\""},
        // The values of enumerated attributes.
        {"<a target=\"|\"", K::AttributeValue, "_blank _self _parent _top",
         "<a target=\"_blank\"|"},
        {"<a target=\"_p|", K::AttributeValue, "_parent", "<a target=\"_parent\"|"},
        {"<a target=|>", K::AttributeValue, "_blank", "<a target=\"_blank\"|>"},
        {"<p dir=\"|\">", K::AttributeValue, "ltr rtl auto", "<p dir=\"ltr\"|>"},
        {"<input type=\"ch|\">", K::AttributeValue, "checkbox", "<input type=\"checkbox\"|>"},
        {"<INPUT TYPE=\"CH|\">", K::AttributeValue, "CHECKBOX", "<INPUT TYPE=\"CHECKBOX\"|>"},
        {"<ol type=\"|\">", K::AttributeValue, "1 a A i I", "<ol type=\"1\"|>"},
        {"<form method='|'>", K::AttributeValue, "get post dialog", "<form method='get'|>"},
        // References after "&", each with its characters.
        {"Tom &amp|", K::Reference, "amp;", "Tom &amp;|"},
        {"&ea|", K::Reference, "eacute;", "&eacute;|"},
        {"&Ea|", K::Reference, "Eacute;", "&Eacute;|"},
        {"&copy|;", K::Reference, "copy;", "&copy;|"},
        {"<textarea>&lt|", K::Reference, "lt;", "<textarea>&lt;|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.page);
        const Marked m(c.page);
        const Completion found = MarkupCompletion::at(m.page, m.pos);
        ASSERT_EQ(found.kind, c.kind);
        ASSERT_FALSE(found.items.empty());
        const QString first = QString::fromUtf8(c.first);
        EXPECT_EQ(firstLabels(found, int(first.count(u' ')) + 1), first);
        EXPECT_EQ(afterFirst(m, found), QString::fromUtf8(c.after));
    }
}

TEST(Completion, NothingWhereNoNameIsTyped) {
    for (const char* page : {
             "plain |text",
             "<p>|",
             "a < |b",
             "<!-- <d|",
             "<!-- &am|",
             "<!DOCTYPE h|",
             "<script>if (a <b|",
             "<script>x = '&am|",
             "<style>a { content: \"</d|",
             "<p title=\"&am|",
             "<a href=\"|\">",
             "<a href=\"x.h|\">",
             "<img alt=|",
             "<p class=\"a\"|",
             "</p |>",
             "&#1|",
             "<zz&|",
         }) {
        SCOPED_TRACE(page);
        const Marked m(page);
        EXPECT_EQ(MarkupCompletion::at(m.page, m.pos).kind, Completion::None);
    }
}

TEST(Completion, AttributesAlreadyThereAreLeftOut) {
    const Marked m("<img src=\"a.gif\" ALT=x | width=3>");
    const Completion c = MarkupCompletion::at(m.page, m.pos);
    ASSERT_EQ(c.kind, Completion::AttributeName);
    EXPECT_FALSE(offers(c, "src"));
    EXPECT_FALSE(offers(c, "alt"));
    EXPECT_FALSE(offers(c, "width"));
    EXPECT_TRUE(offers(c, "height"));
    EXPECT_TRUE(offers(c, "onclick"));
    EXPECT_TRUE(offers(c, "class"));
    // Obsolete attributes of old pages complete too.
    EXPECT_TRUE(offers(c, "border"));
}

TEST(Completion, ReferencesShowTheirCharacters) {
    const Marked m("&Not|");
    const Completion c = MarkupCompletion::at(m.page, m.pos);
    ASSERT_EQ(c.kind, Completion::Reference);
    for (const CompletionItem& i : c.items) {
        EXPECT_TRUE(i.label.startsWith(QLatin1String("Not"))) << i.label.toStdString();
        EXPECT_TRUE(i.label.endsWith(QLatin1Char(';'))) << i.label.toStdString();
        EXPECT_FALSE(i.detail.isEmpty());
    }
    const auto equalTilde =
        std::find_if(c.items.begin(), c.items.end(), [](const CompletionItem& i) {
            return i.label == QLatin1String("NotEqualTilde;");
        });
    ASSERT_NE(equalTilde, c.items.end());
    EXPECT_EQ(equalTilde->detail, QString::fromUtf8("\u2242\u0338"));
    // Every name of the table is offered after a bare "&" (the legacy ones without ";" not).
    const Marked all("&|");
    EXPECT_EQ(MarkupCompletion::at(all.page, all.pos).items.size(), size_t(2231 - 106));
}

TEST(Completion, WhatGoesOnWithAName) {
    const struct {
        Completion::Kind kind;
        const char* goesOn;
        const char* stops;
    } cases[] = {
        {Completion::ElementName, "aZ09-_:.", " >/<=\"&;"},
        {Completion::AttributeName, "aZ09-_:", " >/=\"'"},
        {Completion::EndTagName, "aZ1-", " >/"},
        {Completion::Reference, "aZ09", ";& -#"},
        {Completion::AttributeValue, "aZ09-_/+.", " \"'<>"},
    };
    for (const auto& c : cases) {
        for (const QChar ch : QString::fromLatin1(c.goesOn))
            EXPECT_TRUE(MarkupCompletion::continues(c.kind, ch))
                << c.kind << " " << char(ch.unicode());
        for (const QChar ch : QString::fromLatin1(c.stops))
            EXPECT_FALSE(MarkupCompletion::continues(c.kind, ch))
                << c.kind << " " << char(ch.unicode());
    }
}
