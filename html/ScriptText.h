// How a browser reads a script's text: "<!--" starts an escape and "-->" ends it, and inside
// one a "<script>" starts a stretch up to its own "</script>" in which the script's end tag is
// text, so that <script><!-- document.write("<script></script>") --></script> is one script.
// The line scanner (a line at a time, its state kept between lines) and the page's tokens (the
// whole text at once) both read a script so.
#pragma once

#include <QStringView>
#include <algorithm>

namespace ScriptText {

enum State { Data, Escaped, DoubleEscaped };

// Whether "script" and a blank, "/" or ">" follow at k. endCounts: the text's end counts as
// one of them, as a line's end, which is a line break, does.
bool nameAt(QStringView text, int k, bool endCounts);

// Where the script's end tag starts, from from on, as endTagAt(k) recognises one at k; -1 when
// the text holds none. state is what the text starts in, and becomes what its end is in.
template <typename EndTagAt>
int endOf(QStringView text, int from, State& state, bool endCounts, EndTagAt endTagAt) {
    const int n = int(text.size());
    const auto at = [&](int k) { return k < n ? text[k].unicode() : u'\0'; };
    int dashes = 0; // the "-" in a row just before, up to two, in an escape
    for (int k = from; k < n; ++k) {
        const char16_t c = at(k);
        if (state == Data) {
            if (c != u'<') {
                // Only a "<" matters here: the rest of the script's text is passed at once.
                const qsizetype next = text.indexOf(u'<', k);
                if (next < 0)
                    return -1;
                k = int(next) - 1;
                continue;
            }
            if (endTagAt(k))
                return k;
            if (at(k + 1) == u'!' && at(k + 2) == u'-' && at(k + 3) == u'-') {
                state = Escaped;
                dashes = 2; // "<!-->" ends as it starts
                k += 3;
            }
            continue;
        }
        if (c == u'-') {
            dashes = std::min(dashes + 1, 2);
            continue;
        }
        if (c == u'>' && dashes == 2) {
            state = Data;
            dashes = 0;
            continue;
        }
        dashes = 0;
        if (c != u'<')
            continue;
        if (state == Escaped) {
            if (endTagAt(k))
                return k;
            if (nameAt(text, k + 1, endCounts)) {
                state = DoubleEscaped;
                k += 7; // the blank, / or > after the name is taken with it
            }
        } else if (at(k + 1) == u'/' && nameAt(text, k + 2, endCounts)) {
            state = Escaped;
            k += 8;
        }
    }
    return -1;
}

} // namespace ScriptText
