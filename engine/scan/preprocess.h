// preprocess.h: sources preprocessed by their commands, one alone or a list side by side on the
// job runner, each result handed on in list order with only a few held at a time.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/jobs.h"
#include "engine/scan/cppcommand.h"

// The most bytes of preprocessed text one source may give; a preprocessor that writes more is
// stopped and the source fails (no real source comes near it: the largest of a kernel build
// give a few megabytes).
constexpr size_t PREPROCESSED_MAX_BYTES = size_t{512} << 20;

struct Preprocessed {
    bool ok = false;
    std::string text;   // the preprocessed text, line markers and all
    std::string error;  // when not ok, one line: the compiler's first error line in its own
                        // words, or why the preprocessor did not start or finish
};

// Runs the command (RunProgram) and gives its standard output, or why it failed: it could not
// start, ended with a status other than 0, was ended by a signal, or wrote too much. A failure
// is never told as text, and nothing is thrown (no memory is a failure too).
Preprocessed Preprocess(const PreprocessCommand &command);

// The line of a compiler's error stream that tells what went wrong: the first that says
// "error", else the first that is not an "In file included from" line, a warning or a note,
// else the first; the terminal's colour and link codes left out, cut to a message line.
std::string FirstErrorLine(std::string_view errors);

// A list preprocessed side by side: the commands run on the job runner, no further than a
// window of a few per job ahead of the one waited for, so that the texts held at a time stay
// few whatever the list's length.
class PreprocessAhead {
public:
    // count sources; commandOf(i) makes the i-th command, on a worker thread (it must be safe
    // to call from several threads at once and must not throw); jobs as BuildJobCount gives.
    PreprocessAhead(size_t count, LONG jobs, std::function<PreprocessCommand(size_t)> commandOf);
    ~PreprocessAhead();  // stops: the commands running end first, no other starts
    PreprocessAhead(const PreprocessAhead &) = delete;
    PreprocessAhead &operator=(const PreprocessAhead &) = delete;

    // The result of the source at index once its command has ended (the commands up to a
    // window past it run meanwhile); null when it never ran (out of range, or stopped).
    Preprocessed *Wait(size_t index);
    void Done(size_t index);  // its text let go

private:
    void run(size_t index);

    std::function<PreprocessCommand(size_t)> commandOf_;
    size_t window_;
    std::vector<Preprocessed> results_;
    std::mutex lock_;
    std::condition_variable turn_;  // the window moved on, or the run stops
    size_t asked_ = 0;              // the highest index waited for
    bool stopped_ = false;
    JobRunner runner_;  // last: started when all else is ready
};

// Preprocesses the commands in turn, jobs at once (BuildJobCount), and hands each result to
// consumer in list order; its text is let go when consumer returns. consumer returns false to
// stop: no further command starts. True when every result was handed on.
bool PreprocessInOrder(const std::vector<PreprocessCommand> &commands, LONG jobs,
                       const std::function<bool(size_t index, Preprocessed &result)> &consumer);
