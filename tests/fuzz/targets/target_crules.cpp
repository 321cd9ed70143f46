// target_crules.cpp: fuzz target of the modern rules' recogniser and of RMDefScanner's entry
// to it: every definition, call, indirect call and use is a name that is no keyword, on a line
// of the input; definitions and calls in source order, uses and indirect calls not before the
// current definition (a use whose decision waits for a bracket may come after what the bracket
// held); a call or indirect call inside the body of the current definition (the last one, or
// the one at the #if of the branch), never of a __builtin_ name; RMDefScanner's names are the recogniser's
// definitions (less the classic keywords both programs leave out), one a line; the recogniser reads the same again on a second pass.
#include <string>
#include <vector>

#include "defscan/DefScanner.h"
#include "defscan/crules.h"
#include "defscan/ctokens.h"
#include "defscan/skip.h"
#include "tests/fuzz/targets/support.h"
#include "tests/fuzz/targets/targets.h"

namespace {
constexpr const char *NAME = "crules";

void checkName(std::string_view name) {
    fuzz::Check(!name.empty() && name.size() <= static_cast<size_t>(NAME_BUFFER - 1), NAME, "a name of no or too many characters");
    fuzz::Check(!ctok::IsKeyword(name), NAME, "a keyword taken for a name");
}

class Events : public crules::Listener {
public:
    explicit Events(LONG lines) : lines_(lines) {}
    void Definition(std::string_view name, LONG line, bool isStatic) override {
        checkName(name);
        at(line);
        definitionLine_ = line;
        std::string word(name);
        if (!CheckKeywords(word.c_str())) definitions_ += word + "\n";  // the one filter both programs apply
        current_ = name;
        text_ += "def " + current_ + (isStatic ? " static\n" : "\n");
    }
    void Call(std::string_view name, LONG line, std::string_view function) override {
        checkName(name);
        at(line);
        fuzz::Check(!current_.empty() && function == current_, NAME, "a call outside the body of the current definition");
        fuzz::Check(name.substr(0, 10) != "__builtin_", NAME, "a builtin taken for a call");
        text_ += "call " + std::string(name) + "\n";
    }
    void IndirectCall(std::string_view name, LONG line, std::string_view function) override {
        checkName(name);
        within(line);
        fuzz::Check(!current_.empty() && function == current_, NAME, "an indirect call outside the body of the current definition");
        text_ += "indirect " + std::string(name) + "\n";
    }
    void Use(std::string_view name, LONG line, std::string_view function) override {
        checkName(name);
        within(line);
        fuzz::Check(function.empty() || function == current_, NAME, "a use in the body of another function");
        text_ += "use " + std::string(name) + " in " + std::string(function) + "\n";
    }
    // A branch of a conditional goes on in the function current at its #if, and from what was
    // read before it: a name read before the #if (a header that each branch closes) comes again
    // with its line, which is never before the last event ahead of the #if.
    void ConditionalOpened() override {
        text_ += "#if\n";
        atIf_.push_back(current_);
        lineAtIf_.push_back(line_);
        definitionAtIf_.push_back(definitionLine_);
    }
    void ConditionalRestored() override {
        text_ += "#else\n";
        if (!atIf_.empty()) current_ = atIf_.back();
        if (!lineAtIf_.empty()) line_ = lineAtIf_.back();
        if (!definitionAtIf_.empty()) definitionLine_ = definitionAtIf_.back();
    }
    void ConditionalClosed() override {
        text_ += "#endif\n";
        if (!atIf_.empty()) atIf_.pop_back();
        if (!lineAtIf_.empty()) lineAtIf_.pop_back();
        if (!definitionAtIf_.empty()) definitionAtIf_.pop_back();
    }

    const std::string &definitions() const { return definitions_; }
    const std::string &text() const { return text_; }

private:
    void at(LONG line) {
        fuzz::Check(line >= line_ && line <= lines_, NAME, "an event's line goes back or lies past the end");
        line_ = line;
    }
    void within(LONG line) {
        fuzz::Check(line >= definitionLine_ && line <= lines_, NAME, "a use before its definition or past the end");
    }
    LONG lines_, line_ = 1, definitionLine_ = 1;
    std::string current_, definitions_, text_;
    std::vector<std::string> atIf_;
    std::vector<LONG> lineAtIf_, definitionAtIf_;
};

// The events of a preprocessed reading: well-formed names and files, any lines.
class Marked : public crules::Listener {
public:
    void Definition(std::string_view name, LONG, bool) override { checkName(name); }
    void Call(std::string_view name, LONG, std::string_view) override { checkName(name); }
    void IndirectCall(std::string_view name, LONG, std::string_view) override { checkName(name); }
    void Use(std::string_view name, LONG, std::string_view) override { checkName(name); }
    void File(std::string_view path) override {
        fuzz::Check(path.size() <= 4095 && path != last_, NAME, "a file too long, or told again unchanged");
        last_ = path;
    }

private:
    std::string last_;
};

// RMDefScanner's modern scan of the input: the names it writes.
std::string defScanned(const uint8_t *data, size_t size) {
    fuzz::File in = fuzz::ReadFrom(data, size);
    fuzz::MemoryOutput out;
    fuzz::QuietStderr quiet;  // an unterminated comment is told there
    fuzz::Check(DefScanModernStream(in.get(), out.stream()) == 0, NAME, "the modern scan did not give 0");
    return out.Text();
}
}  // namespace

int FuzzCRules(const uint8_t *data, size_t size) {
    LONG lines = 1;
    for (size_t i = 0; i < size; ++i) lines += data[i] == '\n';
    Events first(lines), second(lines);
    {
        fuzz::File in = fuzz::ReadFrom(data, size);
        crules::Recognise(in.get(), first, {.quiet = true});
        std::rewind(in.get());
        crules::Recognise(in.get(), second, {.quiet = true});
    }
    fuzz::Check(first.text() == second.text(), NAME, "a second pass reads something else");
    {  // the same input as a preprocessor's output: any lines, names as ever
        fuzz::File in = fuzz::ReadFrom(data, size);
        Marked marked;
        crules::Recognise(in.get(), marked, {.quiet = true, .preprocessed = true});
    }
    fuzz::Check(defScanned(data, size) == first.definitions(), NAME, "RMDefScanner lists other names than the recogniser");
    return 0;
}
