/*
 * Works in two passes: the walk over the page gathers link targets and the relative addresses to
 * judge, then a loop judges each address against those targets or the disk. The split lets a link
 * name an id that stands further down the page. Messages come out in the order the references were
 * gathered, and the cancel flag is looked at only in the second pass, before each reference.
 */
#include "LinkCheck.h"

#include "CheckText.h"
#include "TagWalk.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <optional>

namespace {

// One address kept from the walk for the second pass, with its own copy of the attribute so that
// its place in the page is still at hand there.
struct Reference {
    TagAttribute where;
    bool image = false; // an <img>'s src, whose size is to be checked
    // Empty when the attribute is missing or no plain number; a written 0 is a value and is
    // compared.
    std::optional<int> width, height;
    bool fragmentOnly = false;
};

// A width or height in pixels as HTML writes it: digits only.
std::optional<int> pixels(const TagAttribute* a) {
    if (!a || !a->hasValue)
        return std::nullopt;
    const QString v = a->value.trimmed();
    // Six digits at most keep toInt() from overflowing; "100%" and "50px" fail the digit test
    // below and so are not compared at all.
    if (v.isEmpty() || v.size() > 6)
        return std::nullopt;
    for (const QChar c : v)
        if (!c.isDigit() || c.unicode() > 127)
            return std::nullopt;
    return v.toInt();
}

bool hasScheme(const QString& address) {
    // The colon must come before any "/", "?" or "#": "mailto:x" matches, "page.html?t=a:b" does
    // not.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    return scheme.match(address).hasMatch();
}

CheckMessage at(const TagAttribute& a, QString text) {
    CheckMessage m;
    m.kind = CheckMessage::Link;
    m.line = a.line;
    m.column = a.column;
    m.from = a.column;
    // At least one character, so that a message always has something to mark.
    m.length = std::max(1, a.length);
    m.text = std::move(text);
    return m;
}

} // namespace

std::vector<CheckMessage> LinkCheck::check(const CheckText& page, const QString& folder,
                                           const std::atomic<bool>* cancel) {
    std::vector<CheckMessage> found;
    QSet<QString> targets; // ids, and the names of <a name>
    std::vector<Reference> references;
    bool based = false; // a <base href> makes addresses after it another folder's
    TagWalk::walk(page, [&](const Tag& tag) {
        if (tag.end)
            return;
        if (const TagAttribute* id = tag.attribute(QStringLiteral("id")); id && id->hasValue)
            targets.insert(id->value);
        if (tag.name == u"a")
            if (const TagAttribute* name = tag.attribute(QStringLiteral("name")))
                targets.insert(name->value);
        if (tag.name == u"base" && tag.attribute(QStringLiteral("href"))) {
            based = true;
            return;
        }
        // One tag may give two references, href before src.
        for (const bool src : {false, true}) {
            const TagAttribute* a =
                tag.attribute(src ? QStringLiteral("src") : QStringLiteral("href"));
            if (!a || !a->hasValue)
                continue;
            const QString address = a->value.trimmed();
            if (address.isEmpty() || hasScheme(address) || address.startsWith(u'/'))
                continue;
            Reference r;
            r.where = *a;
            r.fragmentOnly = address.startsWith(u'#');
            if (based && !r.fragmentOnly)
                continue;
            // The trimmed address replaces the value, while line and column stay the attribute's
            // own.
            r.where.value = address;
            if (tag.name == u"img" && src) {
                r.image = true;
                r.width = pixels(tag.attribute(QStringLiteral("width")));
                r.height = pixels(tag.attribute(QStringLiteral("height")));
            }
            references.push_back(std::move(r));
        }
    });

    const QDir dir(folder);
    QHash<QString, bool> exists; // by path: a page names its pictures many times
    for (const Reference& r : references) {
        if (cancel && cancel->load())
            break;
        const QString& address = r.where.value;
        if (r.fragmentOnly) {
            // Decoded before the lookup, since ids are stored as the page writes them: "#a%20b"
            // looks for "a b".
            const QString name = QUrl::fromPercentEncoding(address.mid(1).toUtf8());
            // "#" and "#top" go to the page's top in every browser.
            if (name.isEmpty() || name.compare(u"top", Qt::CaseInsensitive) == 0 ||
                targets.contains(name))
                continue;
            found.push_back(at(r.where, QStringLiteral("No element has the id \"%1\"").arg(name)));
            continue;
        }
        if (folder.isEmpty())
            continue;
        QString path = address;
        // Cut before decoding, so that an escaped "#" stays in the name: "a%23b.html?x#y" becomes
        // "a%23b.html", then "a#b.html".
        const qsizetype cut = path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
        if (cut >= 0)
            path.truncate(cut);
        if (path.isEmpty())
            continue; // "?query" or the page itself
        path = QUrl::fromPercentEncoding(path.toUtf8());
        // Cleaning makes "img/../a.png" and "a.png" one key, so the disk is asked once for both.
        const QString file = QDir::cleanPath(dir.filePath(path));
        auto known = exists.find(file);
        if (known == exists.end())
            known = exists.insert(file, QFileInfo::exists(file));
        if (!known.value()) {
            found.push_back(at(r.where, QStringLiteral("No file \"%1\"").arg(path)));
            continue;
        }
        if (!r.image || (!r.width && !r.height))
            continue;
        QImageReader reader(file);
        const QSize size = reader.size();
        if (!size.isValid())
            continue; // a format whose size Qt cannot read without decoding
        // Each side counts only when given: width 100 alone against a 200 × 50 file reports "not
        // 100 × ?".
        if ((r.width && *r.width != size.width()) || (r.height && *r.height != size.height())) {
            const QString given =
                QStringLiteral("%1 \u00d7 %2")
                    .arg(r.width ? QString::number(*r.width) : QStringLiteral("?"))
                    .arg(r.height ? QString::number(*r.height) : QStringLiteral("?"));
            found.push_back(at(r.where, QStringLiteral("The image is %1 \u00d7 %2 pixels, not %3")
                                            .arg(size.width())
                                            .arg(size.height())
                                            .arg(given)));
        }
    }
    return found;
}
