#include "MarkupStructure.h"

#include "HtmlElements.h"

#include <algorithm>
#include <functional>

namespace {

using Place = MarkupStructure::Place;

PageWindow readWindow(const PageSource& page, int from, int to) {
    from = std::max(0, from);
    to = std::min(page.length(), to);
    return {page.read(from, std::max(0, to - from)), from};
}

// Where a scan of a stretch starts: the page's start; in a stretch read from the middle of a
// page, past the end of the comment, script or style it began inside when it shows one (an
// end before any start), else past its first ">", the likeliest place for text.
int syncPoint(const PageWindow& w) {
    if (w.base == 0)
        return 0;
    const QStringView text = w.view();
    int sync = -1;
    const struct {
        QStringView end, start;
    } constructs[] = {{u"-->", u"<!--"}, {u"</script", u"<script"}, {u"</style", u"<style"}};
    for (const auto& c : constructs) {
        const qsizetype e = text.indexOf(c.end, 0, Qt::CaseInsensitive);
        if (e < 0)
            continue;
        const qsizetype s = text.indexOf(c.start, 0, Qt::CaseInsensitive);
        if (s >= 0 && s < e)
            continue;
        const qsizetype close = text.indexOf(u'>', e + c.end.size() - 1);
        sync = std::max(sync, close < 0 ? int(text.size()) : int(close) + 1);
    }
    if (sync >= 0)
        return sync;
    const qsizetype k = text.indexOf(u'>');
    return k < 0 ? 0 : int(k) + 1;
}

bool same(QStringView a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool isTablePart(QStringView name) {
    for (const char* part : {"td", "th", "tr", "tbody", "thead", "tfoot", "caption", "colgroup"})
        if (same(name, part))
            return true;
    return false;
}

bool holdsNoMarkup(QStringView name) {
    const HtmlElements::Element* e = HtmlElements::find(name);
    return e && e->content() != HtmlElements::Content::Markup;
}

// The elements open after each tag of a stretch, as HtmlElements keeps them; the names are
// views of the stretch's text.
class Simulation {
public:
    Simulation(QStringView text, bool partial) : m_text(text), m_partial(partial) {}

    std::vector<QStringView> open;
    // A part of a table was ignored for want of a table, which may have opened before the
    // stretch.
    bool tableOutside = false;

    // Takes the token the tokenizer gave, which passedCommentEnd says of.
    void take(const HtmlToken& t, bool passedCommentEnd) {
        if (m_partial && passedCommentEnd) {
            // The stretch began inside a comment: what came before its end was none of this.
            open.clear();
            tableOutside = false;
        }
        if (!t.isTag() || !t.closed)
            return;
        const QStringView name = t.name(m_text);
        if (t.kind == HtmlToken::StartTag) {
            HtmlElements::startTag(open, name, t.selfClosing);
            const bool opened = !open.empty() && open.back().data() == name.data();
            if (m_partial && !opened && isTablePart(name))
                tableOutside = true;
            return;
        }
        if (same(name, "html") || same(name, "body") || same(name, "head")) {
            // A browser goes on putting what follows into the body, but the author closed it.
            for (int i = int(open.size()) - 1; i >= 0; --i)
                if (open[size_t(i)].compare(name, Qt::CaseInsensitive) == 0) {
                    open.resize(size_t(i));
                    break;
                }
            return;
        }
        const bool wasOpen = std::any_of(open.begin(), open.end(), [&](QStringView e) {
            return e.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (wasOpen || !m_partial) {
            HtmlElements::endTag(open, name);
            return;
        }
        if (holdsNoMarkup(name)) {
            // A script's or a style's end tag with none open: the stretch began in its content.
            open.clear();
            tableOutside = false;
            return;
        }
        // An end tag whose element opened before the stretch ends it, and what it holds, as
        // far as a browser's rules let it reach.
        const HtmlElements::Element* known = HtmlElements::find(name);
        if (known && known->isVoid())
            return;
        std::vector<QStringView> withOuter;
        withOuter.reserve(open.size() + 1);
        withOuter.push_back(name);
        withOuter.insert(withOuter.end(), open.begin(), open.end());
        HtmlElements::endTag(withOuter, name);
        if (!withOuter.empty() && withOuter.front().data() == name.data())
            withOuter.erase(withOuter.begin());
        open.swap(withOuter);
    }

private:
    QStringView m_text;
    bool m_partial;
};

// Whether the place is a token's: the token holds pos.
bool holds(const HtmlToken& t, int pos) {
    if (t.kind == HtmlToken::RawText)
        return t.start <= pos && pos <= t.end;
    return t.start < pos && (pos < t.end || (!t.closed && pos <= t.end));
}

Place::Kind kindOf(const HtmlToken& t) {
    switch (t.kind) {
    case HtmlToken::StartTag:
        return Place::StartTag;
    case HtmlToken::EndTag:
        return Place::EndTag;
    case HtmlToken::Comment:
        return Place::Comment;
    case HtmlToken::Declaration:
        return Place::Declaration;
    case HtmlToken::RawText:
        break;
    }
    return Place::RawText;
}

// The place of pos in a stretch scanned from its sync point.
// False when pos lies before the sync point, inside a construct begun before the stretch.
bool scanPlace(Place& place) {
    const QStringView text = place.window.view();
    const int sync = syncPoint(place.window);
    place.kind = Place::Text;
    if (place.pos < sync) {
        place.kind = Place::Comment; // no mark-up, whatever it is
        return false;
    }
    HtmlTokenizer tokens(text, sync);
    HtmlToken t;
    while (tokens.next(t)) {
        if (holds(t, place.pos)) {
            place.kind = kindOf(t);
            place.token = t;
            return true;
        }
        if (t.start >= place.pos)
            return true;
    }
    return true;
}

// The elements open at the end of a stretch that ends at pos; growWhenEmpty reads farther
// back while nothing is open in the stretch.
struct Scanned {
    PageWindow window;
    std::vector<QStringView> open; // views of window.text
    bool whole = false;
};

Scanned scanOpen(const PageSource& page, int pos, int extraAhead,
                 const std::function<bool(const Simulation&)>& enough) {
    for (int look = MarkupStructure::kFirstLook;; look = MarkupStructure::nextLook(look)) {
        Scanned s;
        s.window = readWindow(page, pos - look, pos + extraAhead);
        const int end = pos - s.window.base;
        const QStringView text = QStringView(s.window.text).first(end);
        Simulation sim(text, s.window.base > 0);
        HtmlTokenizer tokens(text, syncPoint(s.window));
        HtmlToken t;
        while (tokens.next(t))
            sim.take(t, tokens.passedCommentEnd());
        s.whole = s.window.base == 0;
        if (s.whole || look >= MarkupStructure::kFarthestLook ||
            (!sim.tableOutside && enough(sim))) {
            s.open = std::move(sim.open);
            return s;
        }
    }
}

int indexIn(const std::vector<QStringView>& open, const QChar* name) {
    for (int i = int(open.size()) - 1; i >= 0; --i)
        if (open[size_t(i)].data() == name)
            return i;
    return -1;
}

} // namespace

HtmlToken PageWindow::onPage(HtmlToken t) const {
    t.start += base;
    t.end += base;
    t.nameStart += base;
    t.nameEnd += base;
    return t;
}

Place MarkupStructure::placeAt(const PageSource& page, int pos) {
    pos = qBound(0, pos, page.length());
    for (int look = kFirstLook;; look = nextLook(look)) {
        Place place;
        place.window = readWindow(page, pos - look, pos + kTagAhead);
        place.pos = pos - place.window.base;
        if (scanPlace(place) || place.window.base == 0 || look >= kFarthestLook)
            return place;
    }
}

MarkupStructure::Open MarkupStructure::openAt(const PageSource& page, int pos) {
    pos = qBound(0, pos, page.length());
    const Scanned s =
        scanOpen(page, pos, 0, [](const Simulation& sim) { return !sim.open.empty(); });
    Open result;
    result.whole = s.whole;
    const QChar* base = s.window.text.constData();
    for (const QStringView e : s.open) {
        OpenElement o;
        o.name = e.toString();
        o.nameStart = s.window.base + int(e.data() - base);
        o.tagStart = o.nameStart - 1;
        result.elements.push_back(o);
    }
    return result;
}

std::optional<HtmlToken> MarkupStructure::tagAt(const PageSource& page, int pos) {
    // A tag is at least two characters long: one that starts at pos holds pos + 1.
    for (const int at : {pos, pos + 1}) {
        if (at > page.length())
            break;
        const Place p = placeAt(page, at);
        if ((p.kind == Place::StartTag || p.kind == Place::EndTag) &&
            p.window.base + p.token.start <= pos)
            return p.window.onPage(p.token);
    }
    return std::nullopt;
}

std::optional<MarkupStructure::Pair> MarkupStructure::pairOf(const PageSource& page,
                                                             const HtmlToken& tag) {
    if (!tag.isTag() || !tag.closed)
        return std::nullopt;
    const int tagLength = tag.end - tag.start;
    const int nameOffset = tag.nameStart - tag.start;
    const int nameLength = tag.nameEnd - tag.nameStart;

    if (tag.kind == HtmlToken::EndTag) {
        // Back until the stretch holds an element of that name open before the end tag.
        const QString name = page.read(tag.nameStart, nameLength);
        const Scanned s = scanOpen(page, tag.start, tagLength, [&](const Simulation& sim) {
            return std::any_of(sim.open.begin(), sim.open.end(), [&](QStringView e) {
                return e.compare(name, Qt::CaseInsensitive) == 0;
            });
        });
        const QStringView text = s.window.view();
        HtmlTokenizer again(text, tag.start - s.window.base);
        HtmlToken end;
        if (!again.next(end) || !end.isTag())
            return std::nullopt;
        std::vector<QStringView> after = s.open;
        Simulation sim(text.first(end.end), s.window.base > 0);
        sim.open = after;
        sim.take(end, false);
        after = sim.open;
        // The innermost element of the end tag's name that it ended.
        for (int i = int(s.open.size()) - 1; i >= 0; --i) {
            const QStringView e = s.open[size_t(i)];
            if (e.compare(name, Qt::CaseInsensitive) != 0 || indexIn(after, e.data()) >= 0)
                continue;
            HtmlTokenizer startTag(text, int(e.data() - text.data()) - 1);
            HtmlToken start;
            if (!startTag.next(start))
                return std::nullopt;
            return Pair{s.window.onPage(start), s.window.onPage(end), s.window.onPage(end).end};
        }
        return std::nullopt;
    }

    const HtmlElements::Element* known = HtmlElements::find(page.read(tag.nameStart, nameLength));
    if (known && known->isVoid())
        return std::nullopt;
    for (int ahead = kFirstLook;; ahead = nextLook(ahead)) {
        // The elements open before the tag, then the tag and what follows it, until the
        // element it opened is no longer open.
        const Scanned s =
            scanOpen(page, tag.start, tagLength + ahead, [](const Simulation&) { return true; });
        const QStringView text = s.window.view();
        const bool toPageEnd = s.window.base + int(text.size()) >= page.length();
        Simulation sim(text, s.window.base > 0);
        sim.open = s.open;
        const int at = tag.start - s.window.base;
        HtmlTokenizer tokens(text, at);
        HtmlToken t;
        if (!tokens.next(t) || !t.isTag())
            return std::nullopt;
        sim.take(t, false);
        const QChar* name = text.data() + at + nameOffset;
        if (indexIn(sim.open, name) < 0)
            return std::nullopt; // ignored where it stands
        Pair pair{s.window.onPage(t), std::nullopt, -1};
        while (tokens.next(t)) {
            if (t.isTag() && !t.closed && !toPageEnd)
                break; // cut off by the stretch's end
            sim.take(t, tokens.passedCommentEnd());
            if (indexIn(sim.open, name) >= 0)
                continue;
            if (t.kind == HtmlToken::EndTag &&
                t.name(text).compare(text.sliced(at + nameOffset, nameLength),
                                     Qt::CaseInsensitive) == 0) {
                pair.end = s.window.onPage(t);
                pair.elementEnd = pair.end->end;
            } else {
                pair.elementEnd = s.window.base + t.start;
            }
            return pair;
        }
        if (toPageEnd) {
            pair.elementEnd = page.length();
            return pair;
        }
        if (ahead >= kFarthestLook)
            return pair;
    }
}

std::optional<MarkupStructure::Pair> MarkupStructure::elementAt(const PageSource& page, int pos) {
    int tagStart = -1;
    const Place place = placeAt(page, pos);
    if (place.kind == Place::RawText) {
        // A script's content may hold anything; its element is the one it belongs to.
        tagStart = place.window.base + place.token.nameStart - 1;
    } else {
        const Open open = openAt(page, pos);
        if (open.elements.empty())
            return std::nullopt;
        tagStart = open.elements.back().tagStart;
    }
    const std::optional<HtmlToken> start = tagAt(page, tagStart);
    if (!start)
        return std::nullopt;
    return pairOf(page, *start);
}
