// A mark-up checker gone wrong, for the tests of the editor's side of the checker: what it
// does is its one argument.
//   crash    reads the page, then dies of a signal
//   hang     reads the page, then never ends
//   early    hangs without reading anything
//   memory   reads the page, then takes memory until it has none
//   garbage  reads the page, then writes what no checker writes
//   truncated writes a message and ends before the record that counts them
//   fail     reads the page, then exits with 3 after a well-formed output
//   flood    writes output without end, reading nothing
//   echo     reads the page, then reports one error at line 1, column 1 whose text is the
//            number of bytes read
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::size_t readAll() {
    std::size_t total = 0;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n <= 0)
            return total;
        total += std::size_t(n);
    }
}

void say(const std::string& s) {
    std::size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, s.data() + done, s.size() - done);
        if (n <= 0)
            return;
        done += std::size_t(n);
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::string what = argc > 1 ? argv[1] : "";
    if (what == "early" || what == "flood") {
        const std::string line(4096, 'x');
        for (;;) {
            if (what == "flood")
                say(line);
            else
                ::pause();
        }
    }
    const std::size_t read = readAll();
    if (what == "crash") {
        say("kedo-check 1\n");
        std::raise(SIGSEGV);
    }
    if (what == "hang")
        for (;;)
            ::pause();
    if (what == "memory") {
        std::vector<char*> kept;
        for (;;) {
            char* p = static_cast<char*>(std::malloc(1 << 20));
            if (!p)
                std::abort();
            std::memset(p, 1, 1 << 20);
            kept.push_back(p);
        }
    }
    if (what == "garbage") {
        say("kedo-check 1\nM 1 1 e 400\nshort\nE 1\n");
        return 0;
    }
    if (what == "truncated") {
        say("kedo-check 1\nM 1 1 e 2\nab\n");
        return 0;
    }
    const std::string text = std::to_string(read);
    say("kedo-check 1\nM 1 1 e " + std::to_string(text.size()) + "\n" + text + "\nE 1\n");
    return what == "fail" ? 3 : 0;
}
