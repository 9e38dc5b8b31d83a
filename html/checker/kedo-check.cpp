// kedo-check: the editor's mark-up checker. It reads a page (UTF-8) on its standard input and
// writes what HTML Tidy says of it on its standard output (CheckerFormat.h), and nothing else.
// The editor starts it for each check, with limits on its time and memory: whatever the page
// does to Tidy happens in this process, never in the editor's.
#include "CheckerFormat.h"
#include "TidyCheck.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

bool readAll(std::string& into) {
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n == 0)
            return true;
        if (n < 0)
            return false;
        into.append(buffer, std::size_t(n));
    }
}

bool writeAll(const std::string& out) {
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, out.data() + done, out.size() - done);
        if (n <= 0)
            return false;
        done += std::size_t(n);
    }
    return true;
}

} // namespace

int main() {
    std::string page;
    if (!readAll(page))
        return 2;
    const std::vector<CheckerFormat::Record> records = TidyCheck::check(page);
    std::string out = CheckerFormat::header();
    for (const CheckerFormat::Record& r : records)
        CheckerFormat::append(out, r);
    CheckerFormat::appendEnd(out, records.size());
    return writeAll(out) ? 0 : 2;
}
