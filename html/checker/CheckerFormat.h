// CheckerFormat: what the mark-up checker process writes on its standard output and the editor
// reads back. The checker reads a page it cannot trust, so the editor takes nothing from it that
// it has not measured: each record says how long its text is, the output ends in a record that
// counts the messages, and anything else (a crash midway, stray bytes, a length past the end)
// makes the whole output unreadable rather than partly read. Plain C++, so that the checker
// itself needs no Qt.
//
//   kedo-check 1\n
//   M <line> <column> <kind> <bytes>\n<text of that many bytes>\n    (once per message)
//   E <count>\n
//
// line and column are the checker's own (from 1; 0 when a message has no place); kind is one
// letter: e (error), w (warning), a (accessibility).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace CheckerFormat {

struct Record {
    unsigned line = 0;
    unsigned column = 0;
    char kind = 'e';
    std::string text;
};

inline const char* header() {
    return "kedo-check 1\n";
}

inline void append(std::string& out, const Record& r) {
    out += "M " + std::to_string(r.line) + ' ' + std::to_string(r.column) + ' ' + r.kind + ' ' +
           std::to_string(r.text.size()) + '\n';
    out += r.text;
    out += '\n';
}

inline void appendEnd(std::string& out, std::size_t count) {
    out += "E " + std::to_string(count) + '\n';
}

// Reads a whole output into records; false, with records cleared, unless it is exactly a header,
// records and the end record that counts them. At most maxRecords records and maxNumber for
// any number are taken; more makes the output unreadable too.
inline bool parse(const char* data, std::size_t size, std::vector<Record>& records,
                  std::size_t maxRecords = 1000000, unsigned long maxNumber = 1ul << 30) {
    records.clear();
    std::size_t i = 0;
    const std::string head = header();
    if (size < head.size() || std::string(data, head.size()) != head)
        return false;
    i = head.size();
    // A decimal number ended by the byte `end`, with no sign, blank or leading zero.
    auto number = [&](unsigned long& value, char end) {
        const std::size_t from = i;
        value = 0;
        while (i < size && data[i] >= '0' && data[i] <= '9') {
            value = value * 10 + unsigned(data[i] - '0');
            if (value > maxNumber)
                return false;
            ++i;
        }
        const std::size_t digits = i - from;
        if (digits == 0 || (digits > 1 && data[from] == '0') || i >= size || data[i] != end)
            return false;
        ++i;
        return true;
    };
    auto fail = [&] {
        records.clear();
        return false;
    };
    for (;;) {
        if (i + 2 > size)
            return fail();
        const char tag = data[i];
        if (data[i + 1] != ' ')
            return fail();
        i += 2;
        if (tag == 'E') {
            unsigned long count = 0;
            if (!number(count, '\n') || i != size || count != records.size())
                return fail();
            return true;
        }
        if (tag != 'M' || records.size() >= maxRecords)
            return fail();
        Record r;
        unsigned long line = 0, column = 0, length = 0;
        if (!number(line, ' ') || !number(column, ' '))
            return fail();
        if (i + 2 > size || (data[i] != 'e' && data[i] != 'w' && data[i] != 'a') ||
            data[i + 1] != ' ')
            return fail();
        r.kind = data[i];
        i += 2;
        if (!number(length, '\n') || length > size - i || size - i - length < 1 ||
            data[i + length] != '\n')
            return fail();
        r.line = unsigned(line);
        r.column = unsigned(column);
        r.text.assign(data + i, length);
        i += length + 1;
        records.push_back(std::move(r));
    }
}

} // namespace CheckerFormat
