#include "SavePlan.h"

namespace PageFile {

namespace {

// The declaration's label replaced by "utf-8"; a position inside it goes to its start.
PlannedEdit declareUtf8(const Declaration& declared) {
    PlannedEdit edit;
    edit.from = declared.labelStart;
    edit.length = declared.labelLength;
    edit.text = QStringLiteral("utf-8");
    const qsizetype at = edit.from, length = edit.length, grown = edit.text.size() - length;
    edit.moved = [at, length, grown](qsizetype pos) {
        return pos <= at ? pos : pos >= at + length ? pos + grown : at;
    };
    return edit;
}

// The characters in [from, to) of text with references for those encoding cannot write.
PlannedEdit writeReferences(const QString& text, qsizetype from, qsizetype to, Encoding encoding) {
    PlannedEdit edit;
    edit.from = from;
    edit.length = to - from;
    const QString part = text.sliced(from, to - from);
    edit.text = withReferences(part, encoding);
    const qsizetype grown = edit.text.size() - part.size();
    edit.moved = [part, from, to, grown, encoding](qsizetype pos) {
        if (pos <= from)
            return pos;
        if (pos >= to)
            return pos + grown;
        return from + withReferences(QStringView(part).first(pos - from), encoding).size();
    };
    return edit;
}

} // namespace

SavePlan planSave(const PageReading& page, Encoding had, QStringView overruled) {
    SavePlan plan;
    plan.encoding = encodingOf(page.head, had, overruled);
    // Most pages hold nothing to ask about, and the quick looks find that without making the
    // page text.
    if ((page.store && surelyWritable(page.store, plan.encoding)) ||
        canWriteAll(page.pieces, plan.encoding))
        return plan;
    const QString text = page.text();
    plan.unencodable = findUnencodable(text, plan.encoding);
    if (plan.unencodable.count == 0)
        return plan;
    const Declaration declared = findDeclaration(QStringView(text).first(prescanLength(text, had)));
    plan.declares = declared.found;
    plan.offersUtf8 = plan.encoding != Encoding::Utf8;
    if (plan.offersUtf8 && declared.found)
        plan.utf8Declaration = declareUtf8(declared);
    plan.references =
        writeReferences(text, plan.unencodable.first, plan.unencodable.end, plan.encoding);
    return plan;
}

} // namespace PageFile
