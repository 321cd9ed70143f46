// crules_events.h: the recogniser run on a text, every event it reports written as one line
// ("def NAME LINE [static]", "call NAME LINE IN", "indirect NAME LINE IN", "use NAME LINE IN",
// "file PATH", "#if", "#else", "#endif"), for the tables of the recogniser's tests.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "defscan/crules.h"

class EventLog : public crules::Listener {
public:
    void Definition(std::string_view name, LONG line, bool isStatic) override {
        add("def " + std::string(name) + " " + std::to_string(line) + (isStatic ? " static" : ""));
    }
    void Call(std::string_view name, LONG line, std::string_view function) override { inBody("call", name, line, function); }
    void IndirectCall(std::string_view name, LONG line, std::string_view function) override {
        inBody("indirect", name, line, function);
    }
    void File(std::string_view path) override { add("file " + std::string(path)); }
    void Use(std::string_view name, LONG line, std::string_view function) override { inBody("use", name, line, function); }
    void ConditionalOpened() override { add("#if"); }
    void ConditionalRestored() override { add("#else"); }
    void ConditionalClosed() override { add("#endif"); }

    std::vector<std::string> lines;

private:
    void add(std::string line) { lines.push_back(std::move(line)); }
    void inBody(const char *what, std::string_view name, LONG line, std::string_view function) {
        add(std::string(what) + " " + std::string(name) + " " + std::to_string(line) + " " +
            (function.empty() ? "-" : std::string(function)));
    }
};

// The events of text, read as input says (plain source or preprocessed).
inline std::vector<std::string> eventsOf(const std::string &text, crules::Input input = {}) {
    EventLog log;
    FILE *in = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), in);
    std::rewind(in);
    input.quiet = true;
    crules::Recognise(in, log, input);
    std::fclose(in);
    return log.lines;
}

// Only the lines of the events that start with one of the words.
inline std::vector<std::string> only(const std::vector<std::string> &lines, std::initializer_list<const char *> words) {
    std::vector<std::string> kept;
    for (const std::string &line : lines)
        for (const char *w : words)
            if (line.rfind(std::string(w) + " ", 0) == 0) kept.push_back(line);
    return kept;
}
