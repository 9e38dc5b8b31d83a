// The question a save asks when the page holds characters the encoding it writes cannot
// (PageFile::planSave): save as UTF-8 (unless the page is UTF-8 already), write references, or
// cancel.
#pragma once

class QString;

namespace PageFile {
struct SavePlan;
}

namespace SaveQuestion {

enum class Answer { Utf8, References, Cancel };

// caption: the page's, as the question names it; line: where the first of those characters
// stands, from 1.
Answer ask(const PageFile::SavePlan& plan, const QString& caption, int line);

} // namespace SaveQuestion
