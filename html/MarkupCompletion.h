// MarkupCompletion: what the completion list offers at a place of a page, and what choosing an
// entry writes. After "<" the element names, after "</" the elements open there, innermost
// first; in a start tag the attributes its element takes that it does not hold yet, in the
// value of an enumerated attribute its values, after "&" the character references. Nothing in
// a comment or a declaration, in a script's or a style's content (but their own end tag), or
// in the value of an attribute whose value is free. What is written follows the letter case
// the user typed, or, with nothing typed yet, the case the page writes the tag in.
#pragma once

#include "PageSource.h"

#include <QString>
#include <vector>

struct CompletionItem {
    QString label;  // the name shown
    QString detail; // shown beside it: the characters a reference stands for
    QString insert; // what is written in place of the completion's range
    int caret = 0;  // where the caret goes after it, from the start of insert
};

struct Completion {
    enum Kind { None, ElementName, EndTagName, AttributeName, AttributeValue, Reference };
    Kind kind = None;
    // The page's characters an entry replaces: the name (or value) the position stands in,
    // what comes after the position included.
    int replaceStart = 0;
    int replaceEnd = 0;
    // What of the name stands before the position; every item starts with it.
    QString prefix;
    std::vector<CompletionItem> items;
};

class MarkupCompletion {
public:
    static Completion at(const PageSource& page, int pos);
    // Whether typing c in a name of kind goes on with the name (and the list): letters and
    // digits, and in names of elements and attributes "-", "_", ":" and "."; anything but
    // a blank, a quote, "<" or ">" in a value.
    static bool continues(Completion::Kind kind, QChar c);
};
