#include "TidyCheck.h"

#include <cstring>
#include <tidy/tidy.h>
#include <tidy/tidybuffio.h>

namespace {

// Accessibility messages that find no fault but remind the author of what to test by hand
// (every image "ensure information not conveyed through color alone", every style "style sheets
// require testing"), and those that ask for longdesc, which HTML5 no longer has: on every page
// they would bury the faults.
const char* const kReminders[] = {
    "INFORMATION_NOT_CONVEYED_",     "STYLESHEETS_REQUIRE_TESTING_",
    "PROGRAMMATIC_OBJECTS_REQUIRE_", "TEXT_EQUIVALENTS_REQUIRE_UPDATING_",
    "ENSURE_PROGRAMMATIC_OBJECTS_",  "REMOVE_FLICKER_",
    "IMG_MISSING_LONGDESC",          "IMG_MISSING_DLINK",
};

bool isReminder(const char* key) {
    if (!key)
        return false;
    for (const char* prefix : kReminders)
        if (std::strncmp(key, prefix, std::strlen(prefix)) == 0)
            return true;
    return false;
}

struct Collected {
    std::vector<CheckerFormat::Record> records;
};

Bool TIDY_CALL take(TidyMessage message) {
    TidyDoc doc = tidyGetMessageDoc(message);
    auto* into = static_cast<Collected*>(tidyGetAppData(doc));
    char kind = 0;
    switch (tidyGetMessageLevel(message)) {
    case TidyWarning:
        kind = 'w';
        break;
    case TidyAccess:
        kind = isReminder(tidyGetMessageKey(message)) ? 0 : 'a';
        break;
    case TidyError:
    case TidyBadDocument:
    case TidyFatal:
        kind = 'e';
        break;
    default: // information, configuration, the summary and Tidy's greetings
        break;
    }
    if (kind && into) {
        CheckerFormat::Record r;
        const int line = tidyGetMessageLine(message);
        const int column = tidyGetMessageColumn(message);
        r.line = line > 0 ? unsigned(line) : 0;
        r.column = column > 0 ? unsigned(column) : 0;
        r.kind = kind;
        const char* text = tidyGetMessage(message);
        r.text = text ? text : "";
        into->records.push_back(std::move(r));
    }
    return no; // nothing goes to Tidy's own error output
}

} // namespace

std::vector<CheckerFormat::Record> TidyCheck::check(const std::string& page) {
    Collected collected;
    TidyDoc doc = tidyCreate();
    tidySetAppData(doc, &collected);
    tidySetMessageCallback(doc, take);
    tidySetInCharEncoding(doc, "utf8");
    // Every message, not Tidy's first six errors; a tab one column, so that a column counts
    // characters as the editor does.
    tidyOptSetInt(doc, TidyShowErrors, 1 << 30);
    tidyOptSetBool(doc, TidyShowWarnings, yes);
    tidyOptSetBool(doc, TidyShowInfo, no);
    tidyOptSetInt(doc, TidyTabSize, 1);
    tidyOptSetInt(doc, TidyAccessibilityCheckLevel, 1);
    // An element of the author's own (a name with a hyphen) is HTML too.
    tidyOptSetInt(doc, TidyUseCustomTags, TidyCustomBlocklevel);
    tidyOptSetBool(doc, TidyQuiet, yes);

    TidyBuffer in;
    tidyBufInit(&in);
    tidyBufAttach(&in, reinterpret_cast<byte*>(const_cast<char*>(page.data())),
                  unsigned(page.size()));
    if (tidyParseBuffer(doc, &in) >= 0)
        // What Tidy finds only when it looks at the parsed page as a whole: elements and
        // attributes HTML5 no longer has, for one.
        tidyCleanAndRepair(doc);
    tidyBufDetach(&in);
    tidyRelease(doc);
    return std::move(collected.records);
}
