/*
 * Turns the text of an execute into a list of commands in one pass from left to right.
 * ParseCommands makes a Parser for a single call; commands() reads brackets and names and hands
 * each parameter list to params(), both moving the shared position pos. The first mismatch gives
 * up the whole list, so a caller never receives a part of it.
 */
#include "Commands.h"

namespace {

class Parser {
public:
    explicit Parser(const QString& t) : text(t) {}

    std::optional<std::vector<DdeCommand>> commands() {
        std::vector<DdeCommand> out;
        skipBlanks();
        if (atEnd())
            return std::nullopt;
        while (!atEnd()) {
            if (!take(QLatin1Char('[')))
                return std::nullopt;
            DdeCommand cmd;
            // Running out of text also ends the name; the check for "]" below then refuses an
            // unclosed "[Name".
            while (!atEnd() && peek() != QLatin1Char('(') && peek() != QLatin1Char(']')) {
                if (!peek().isLetterOrNumber() && !peek().isSpace())
                    return std::nullopt;
                cmd.name += text.at(pos++);
            }
            cmd.name = cmd.name.trimmed();
            if (cmd.name.isEmpty())
                return std::nullopt;
            // The parentheses may be missing: "[Name]" gives a command without arguments, just as
            // "[Name()]" does.
            if (take(QLatin1Char('('))) {
                if (!params(cmd.args))
                    return std::nullopt;
            }
            skipBlanks();
            if (!take(QLatin1Char(']')))
                return std::nullopt;
            out.push_back(cmd);
            skipBlanks();
        }
        return out;
    }

private:
    // After "(": parameters up to and including ")".
    bool params(QStringList& args) {
        skipBlanks();
        if (take(QLatin1Char(')')))
            return true;
        // Each round reads one parameter and a comma calls for another, so "(a,)" gives "a" and an
        // empty one.
        for (;;) {
            skipBlanks();
            QString value;
            if (take(QLatin1Char('"'))) {
                for (;;) {
                    if (atEnd())
                        return false;
                    const QChar c = text.at(pos++);
                    if (c == QLatin1Char('"')) {
                        // A quote directly followed by another is text, a single one ends the
                        // value: "a""b" is read as a"b.
                        if (take(QLatin1Char('"')))
                            value += c;
                        else
                            break;
                    } else {
                        value += c;
                    }
                }
                skipBlanks();
            } else {
                while (!atEnd() && peek() != QLatin1Char(',') && peek() != QLatin1Char(')')) {
                    const QChar c = peek();
                    if (c == QLatin1Char('"') || c == QLatin1Char('(') || c == QLatin1Char('[') ||
                        c == QLatin1Char(']'))
                        return false;
                    value += c;
                    ++pos;
                }
                value = value.trimmed();
            }
            args << value;
            if (take(QLatin1Char(',')))
                continue;
            return take(QLatin1Char(')'));
        }
    }

    bool atEnd() const { return pos >= text.size(); }
    // Call only when atEnd() is false; at() accepts no index past the text.
    QChar peek() const { return text.at(pos); }
    bool take(QChar c) {
        if (atEnd() || peek() != c)
            return false;
        ++pos;
        return true;
    }
    void skipBlanks() {
        while (!atEnd() && peek().isSpace())
            ++pos;
    }

    // A reference, so the text must outlive the Parser.
    const QString& text;
    int pos = 0;
};

} // namespace

std::optional<std::vector<DdeCommand>> ParseCommands(const QString& text) {
    return Parser(text).commands();
}
