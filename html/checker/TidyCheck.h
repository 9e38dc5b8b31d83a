// TidyCheck: HTML Tidy as a checker only. It parses a page and goes through what a clean-up
// would look at, so that every fault Tidy knows is reported, but no document is ever written
// out: the page is the user's, and Tidy's repairs stay inside Tidy. Only errors, warnings and
// accessibility messages are kept (of these, not the reminders of what to test by hand), each at
// the line and column Tidy gives it: columns count characters (code points) from 1, a tab one, as
// the options here set Tidy up.
#pragma once

#include "CheckerFormat.h"

#include <string>
#include <vector>

namespace TidyCheck {

// The messages about page, UTF-8 bytes without a byte order mark, in the order Tidy gave them.
std::vector<CheckerFormat::Record> check(const std::string& page);

} // namespace TidyCheck
