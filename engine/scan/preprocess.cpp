// preprocess.cpp: sources preprocessed by their commands, a list of them side by side in order.
#include "engine/scan/preprocess.h"

#include <algorithm>
#include <new>

#include "platform/dos.h"

namespace {
// The longest error line told; a longer one is cut (at a character's start) and ends in "...".
constexpr size_t ERROR_LINE_BYTES = 400;

// text without the terminal's escape sequences (colours, links) a compiler may write.
std::string withoutEscapes(std::string_view text) {
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\x1b') {
            plain += text[i];
            continue;
        }
        char kind = i + 1 < text.size() ? text[i + 1] : '\0';
        size_t j = i + 2;
        if (kind == '[') {  // CSI: parameters, then one final byte
            while (j < text.size() && !(text[j] >= 0x40 && text[j] <= 0x7e)) ++j;
        } else if (kind == ']') {  // OSC: up to BEL or ESC backslash
            while (j < text.size() && text[j] != '\a' && !(text[j] == '\x1b' && j + 1 < text.size() && text[j + 1] == '\\'))
                ++j;
            if (j < text.size() && text[j] == '\x1b') ++j;
        } else {
            j = i + 1;
        }
        i = std::min(j, text.size());
    }
    return plain;
}

bool startsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }
bool contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

// A line that only leads up to the error: where the file was included from, a warning, a note.
bool leadsUp(std::string_view line) {
    return startsWith(line, "In file included from ") || startsWith(line, "                 from ") ||
           contains(line, "warning:") || contains(line, "note:");
}

std::string shownLine(std::string_view line) {
    std::string shown(line);
    if (shown.size() <= ERROR_LINE_BYTES) return shown;
    size_t cut = ERROR_LINE_BYTES;
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    return shown.substr(0, cut) + "...";
}

Preprocessed failure(std::string why) {
    Preprocessed result;
    result.error = std::move(why);
    return result;
}

Preprocessed preprocessed(const PreprocessCommand &command) {
    CapturedRun run = RunProgram(command.words, command.directory, PREPROCESSED_MAX_BYTES);
    const std::string program = command.words.empty() ? std::string() : command.words[0];
    if (!run.started) return failure(run.problem);
    if (!run.problem.empty()) return failure(program + " was stopped: " + run.problem);
    if (run.status != 0) {
        std::string line = FirstErrorLine(run.errors);
        if (!line.empty()) return failure(line);
        return failure(program + " ended with status " + std::to_string(run.status) + " and said nothing");
    }
    Preprocessed result;
    result.ok = true;
    result.text = std::move(run.output);
    return result;
}
}  // namespace

std::string FirstErrorLine(std::string_view errors) {
    std::string plain = withoutEscapes(errors);
    std::vector<std::string_view> lines;
    for (size_t pos = 0; pos < plain.size();) {
        size_t end = std::min(plain.find('\n', pos), plain.size());
        std::string_view line(plain.data() + pos, end - pos);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(" \t") != std::string_view::npos) lines.push_back(line);
        pos = end + 1;
    }
    for (std::string_view line : lines)
        if (contains(line, "error")) return shownLine(line);
    for (std::string_view line : lines)
        if (!leadsUp(line)) return shownLine(line);
    return lines.empty() ? std::string() : shownLine(lines.front());
}

Preprocessed Preprocess(const PreprocessCommand &command) {
    try {
        return preprocessed(command);
    } catch (const std::bad_alloc &) {
        return failure("out of memory");  // short enough to need no memory
    }
}

PreprocessAhead::PreprocessAhead(size_t count, LONG jobs, std::function<PreprocessCommand(size_t)> commandOf)
    : commandOf_(std::move(commandOf)), window_(2 * static_cast<size_t>(std::max<LONG>(jobs, 1))), results_(count),
      runner_(count, jobs, [this](size_t i) { run(i); }) {}

PreprocessAhead::~PreprocessAhead() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        stopped_ = true;
    }
    turn_.notify_all();  // the tasks waiting for their turn end at once
    runner_.Stop();
}

// A task waits until it is within the window past the source waited for: tasks are taken in
// list order, so the one waited for always runs, and at most a window of texts is held.
void PreprocessAhead::run(size_t index) {
    {
        std::unique_lock<std::mutex> hold(lock_);
        turn_.wait(hold, [&] { return stopped_ || index < asked_ + window_; });
        if (stopped_) return;
    }
    try {
        results_[index] = Preprocess(commandOf_(index));
    } catch (const std::bad_alloc &) {
        results_[index] = failure("out of memory");
    }
}

Preprocessed *PreprocessAhead::Wait(size_t index) {
    if (index >= results_.size()) return nullptr;
    {
        std::lock_guard<std::mutex> hold(lock_);
        asked_ = std::max(asked_, index);
    }
    turn_.notify_all();
    if (!runner_.WaitFor(index)) return nullptr;
    return &results_[index];
}

void PreprocessAhead::Done(size_t index) {
    if (index < results_.size()) results_[index] = Preprocessed();
}

bool PreprocessInOrder(const std::vector<PreprocessCommand> &commands, LONG jobs,
                       const std::function<bool(size_t index, Preprocessed &result)> &consumer) {
    PreprocessAhead ahead(commands.size(), jobs, [&](size_t i) { return commands[i]; });
    for (size_t i = 0; i < commands.size(); ++i) {
        Preprocessed *result = ahead.Wait(i);
        if (!result) return false;
        bool more = consumer(i, *result);
        ahead.Done(i);
        if (!more) return false;
    }
    return true;
}
