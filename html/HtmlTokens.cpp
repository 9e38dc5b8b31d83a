#include "HtmlTokens.h"

#include "HtmlElements.h"
#include "ScriptText.h"

#include <algorithm>

namespace {

using Blank = HtmlTokenizer;

// Reads the tag whose "<" stands at start (a letter follows it, or "/" and a letter) into
// token, and each attribute into attributes when given. Returns where the tag ends.
int readTag(QStringView text, int start, HtmlToken& token, std::vector<HtmlAttribute>* attributes) {
    const int n = int(text.size());
    int i = start + 1;
    token.kind = HtmlToken::StartTag;
    if (text[i] == u'/') {
        token.kind = HtmlToken::EndTag;
        ++i;
    }
    token.start = start;
    token.closed = false;
    token.selfClosing = false;
    token.nameStart = i;
    while (i < n && !Blank::isBlank(text[i].unicode()) && text[i] != u'/' && text[i] != u'>')
        ++i;
    token.nameEnd = i;
    auto blanks = [&] {
        while (i < n && Blank::isBlank(text[i].unicode()))
            ++i;
    };
    for (;;) {
        blanks();
        if (i >= n)
            break;
        const char16_t c = text[i].unicode();
        if (c == u'>') {
            ++i;
            token.closed = true;
            break;
        }
        if (c == u'/') {
            if (i + 1 < n && text[i + 1] == u'>') {
                token.selfClosing = true;
                token.closed = true;
                i += 2;
                break;
            }
            ++i;
            continue;
        }
        // An attribute's name: its first character may be an "="; quotes and "<" belong to it.
        HtmlAttribute a;
        a.nameStart = i++;
        while (i < n && !Blank::isBlank(text[i].unicode()) && text[i] != u'/' && text[i] != u'>' &&
               text[i] != u'=')
            ++i;
        a.nameEnd = i;
        blanks();
        if (i < n && text[i] == u'=') {
            a.equals = i++;
            blanks();
            a.valueStart = a.valueEnd = i;
            if (i < n) {
                const char16_t q = text[i].unicode();
                if (q == u'"' || q == u'\'') {
                    a.quote = q;
                    a.valueStart = a.valueEnd = ++i;
                    const qsizetype close = text.indexOf(QChar(q), i);
                    if (close < 0) {
                        a.valueEnd = i = n;
                    } else {
                        a.valueEnd = int(close);
                        a.valueClosed = true;
                        i = int(close) + 1;
                    }
                } else if (q != u'>') {
                    while (i < n && !Blank::isBlank(text[i].unicode()) && text[i] != u'>')
                        ++i;
                    a.valueEnd = i;
                    a.valueClosed = true;
                }
            }
        }
        if (attributes)
            attributes->push_back(a);
    }
    token.end = i;
    return i;
}

// Where the first ">" at or after from is, plus one; the text's end when none is.
int pastClose(QStringView text, int from, bool* closed) {
    const qsizetype k = text.indexOf(u'>', from);
    *closed = k >= 0;
    return k < 0 ? int(text.size()) : int(k) + 1;
}

// The end of the comment whose "<!--" stands at start: after its "-->" or "--!>" (or at once
// for "<!-->" and "<!--->"), or the text's end.
int commentEnd(QStringView text, int start, bool* closed) {
    const int n = int(text.size());
    const int body = start + 4;
    *closed = true;
    if (body < n && text[body] == u'>')
        return body + 1;
    if (body + 1 < n && text[body] == u'-' && text[body + 1] == u'>')
        return body + 2;
    for (qsizetype k = text.indexOf(u"--", body); k >= 0; k = text.indexOf(u"--", k + 1)) {
        const int after = int(k) + 2;
        if (after < n && text[after] == u'>')
            return after + 1;
        if (after + 1 < n && text[after] == u'!' && text[after + 1] == u'>')
            return after + 2;
    }
    *closed = false;
    return n;
}

// Where the end tag of raw text named name starts, searching from from: "</", the name in any
// case, then a blank, "/" or ">". -1 when the text holds none.
int rawTextEnd(QStringView text, int from, QStringView name) {
    const int n = int(text.size());
    for (qsizetype k = text.indexOf(u"</", from); k >= 0; k = text.indexOf(u"</", k + 2)) {
        const int after = int(k) + 2 + int(name.size());
        if (after >= n)
            return -1;
        if (text.sliced(k + 2, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
            const char16_t c = text[after].unicode();
            if (Blank::isBlank(c) || c == u'/' || c == u'>')
                return int(k);
        }
    }
    return -1;
}

// Where a script's end tag starts, as a browser reads a script's text (ScriptText); -1 when
// the text holds none.
int scriptEnd(QStringView text, int from) {
    const int n = int(text.size());
    auto state = ScriptText::Data;
    return ScriptText::endOf(text, from, state, false, [&](int k) {
        return k + 1 < n && text[k + 1] == u'/' && ScriptText::nameAt(text, k + 2, false);
    });
}

// Whether name may be one of the elements whose content is no mark-up (script, style, textarea,
// title, xmp, iframe, noembed, noframes, plaintext): their first letters.
bool mayHoldNoMarkup(QStringView name) {
    switch (name.isEmpty() ? 0 : name[0].unicode() | 0x20) {
    case u's':
    case u't':
    case u'x':
    case u'i':
    case u'n':
    case u'p':
        return true;
    default:
        return false;
    }
}

} // namespace

HtmlTokenizer::HtmlTokenizer(QStringView text, int from) : m_text(text), m_pos(from) {}

std::vector<HtmlAttribute> HtmlTokenizer::attributes(QStringView text, const HtmlToken& tag) {
    std::vector<HtmlAttribute> found;
    if (tag.isTag()) {
        HtmlToken again;
        readTag(text, tag.start, again, &found);
    }
    return found;
}

bool HtmlTokenizer::next(HtmlToken& token) {
    const QStringView s = m_text;
    const int n = int(s.size());
    m_passedCommentEnd = false;
    if (m_rawNameStart >= 0) {
        token = HtmlToken();
        token.kind = HtmlToken::RawText;
        token.start = m_pos;
        token.nameStart = m_rawNameStart;
        token.nameEnd = m_rawNameEnd;
        const QStringView name = s.sliced(m_rawNameStart, m_rawNameEnd - m_rawNameStart);
        const int end = m_plainText ? -1
                        : m_script  ? scriptEnd(s, m_pos)
                                    : rawTextEnd(s, m_pos, name);
        token.closed = end >= 0;
        token.end = end >= 0 ? end : n;
        m_pos = token.end;
        m_rawNameStart = m_rawNameEnd = -1;
        m_plainText = false;
        m_script = false;
        return true;
    }
    while (m_pos < n) {
        const qsizetype lt = s.indexOf(u'<', m_pos);
        const int segmentEnd = lt < 0 ? n : int(lt);
        if (!m_passedCommentEnd && segmentEnd - m_pos >= 3) {
            // Text seldom holds a ">": looked for first, at the speed of memory.
            const QStringView segment = s.sliced(m_pos, segmentEnd - m_pos);
            m_passedCommentEnd = segment.contains(u'>') && segment.contains(u"-->");
        }
        if (lt < 0 || lt + 1 >= n) {
            m_pos = n;
            return false;
        }
        const int at = int(lt);
        const char16_t c = s[at + 1].unicode();
        token = HtmlToken();
        if (isLetter(c) || (c == u'/' && at + 2 < n && isLetter(s[at + 2].unicode()))) {
            m_pos = readTag(s, at, token, nullptr);
            if (token.kind == HtmlToken::StartTag && token.closed &&
                mayHoldNoMarkup(token.name(s))) {
                const HtmlElements::Element* e = HtmlElements::find(token.name(s));
                if (e && e->content() != HtmlElements::Content::Markup) {
                    m_rawNameStart = token.nameStart;
                    m_rawNameEnd = token.nameEnd;
                    m_plainText = e->content() == HtmlElements::Content::PlainText;
                    m_script = e->content() == HtmlElements::Content::ScriptData;
                }
            }
            return true;
        }
        token.start = at;
        if (c == u'!' && at + 3 < n && s[at + 2] == u'-' && s[at + 3] == u'-') {
            token.kind = HtmlToken::Comment;
            m_pos = token.end = commentEnd(s, at, &token.closed);
            return true;
        }
        if (c == u'/' && at + 2 < n && s[at + 2] == u'>') {
            // "</>": a browser drops it.
            m_pos = at + 3;
            continue;
        }
        if (c == u'!' || c == u'?' || (c == u'/' && at + 2 < n)) {
            token.kind = HtmlToken::Declaration;
            m_pos = token.end = pastClose(s, at + 2, &token.closed);
            return true;
        }
        // "a < b", "<3", and "</" at the text's end: text.
        m_pos = at + 1;
    }
    return false;
}
