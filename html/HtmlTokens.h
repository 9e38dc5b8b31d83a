// HtmlTokens: a page's text cut up as a browser's tokenizer cuts it: start and end tags,
// comments, declarations (<!DOCTYPE>, <?xml ?>, </ x>, which a browser takes for comments) and
// the content of the elements that hold no mark-up (script, style, textarea, title, xmp ...).
// What lies between them is the page's text. A scan may start anywhere in a text and takes its
// first character for text; a scan that started inside a comment notices the comment's end.
#pragma once

#include <QStringView>
#include <vector>

struct HtmlToken {
    enum Kind {
        StartTag,
        EndTag,
        Comment,     // <!-- -->
        Declaration, // <!...>, <?...>, </ ...> up to the first >
        RawText,     // the content of an element that holds no mark-up, up to its end tag
    };
    Kind kind = StartTag;
    int start = 0; // a tag's "<"; the first character of raw text
    int end = 0;   // one past a tag's ">"; one past raw text's last character
    // A tag's ">", a comment's "-->", raw text's end tag are in the text. A tag without its
    // ">" runs to the text's end, and a browser drops it.
    bool closed = false;
    // A tag's name; raw text's: the name in the start tag of its element.
    int nameStart = 0;
    int nameEnd = 0;
    bool selfClosing = false; // a tag that ends "/>"

    bool isTag() const { return kind == StartTag || kind == EndTag; }
    QStringView name(QStringView text) const { return text.sliced(nameStart, nameEnd - nameStart); }
};

struct HtmlAttribute {
    int nameStart = 0;
    int nameEnd = 0;
    int equals = -1;     // where its "=" stands; -1 for an attribute without a value
    int valueStart = -1; // its value, quotes left out
    int valueEnd = -1;
    char16_t quote = 0;       // '"' or '\'' around the value; 0 unquoted
    bool valueClosed = false; // the closing quote is in the text

    QStringView name(QStringView text) const { return text.sliced(nameStart, nameEnd - nameStart); }
};

class HtmlTokenizer {
public:
    // Scans text from from, which is taken for the start of text.
    explicit HtmlTokenizer(QStringView text, int from = 0);

    // The next token; false once the text ends. After the start tag of an element whose
    // content is no mark-up, that content (perhaps empty) comes next as one RawText token.
    bool next(HtmlToken& token);
    // Whether the text passed since the last token held "-->": a scan that started inside a
    // comment reads what the comment held as mark-up up to there.
    bool passedCommentEnd() const { return m_passedCommentEnd; }
    // Where the scan stands: the next token starts here or later.
    int position() const { return m_pos; }

    // The attributes of a start tag, in order, as far as the text holds them.
    static std::vector<HtmlAttribute> attributes(QStringView text, const HtmlToken& tag);
    // The characters a browser takes for blanks between attributes.
    static bool isBlank(char16_t c) {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f';
    }
    static bool isLetter(char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    }

private:
    QStringView m_text;
    int m_pos;
    // The element whose content comes next as raw text, and whether it runs to the end.
    int m_rawNameStart = -1;
    int m_rawNameEnd = -1;
    bool m_plainText = false;
    bool m_script = false; // its content is a script's, with the escapes of one
    bool m_passedCommentEnd = false;
};
