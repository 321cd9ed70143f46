// background.cpp: a program run on a thread of its own, stopped through a pipe, its end signalled.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <system_error>
#include <thread>

#include "platform/capture.h"
#include "platform/dos.h"
#include "platform/exec.h"

// Held through a unique_ptr, so its address stays fixed while the thread uses it by reference.
struct BackgroundProgram::State {
    std::vector<std::string> words;
    std::string directory;
    size_t limit = 0;
    ULONG endSignals = 0;
    int stop[2] = {-1, -1};  // a byte written to stop[1] stops the program
    std::atomic<bool> ended{false};
    CapturedRun run;
    std::thread thread;

    void runIt() {
        run = RunProgramWithStop(words, directory, limit, stop[0]);
        // Set after run is complete and before the signal, so whoever the signal wakes finds
        // Ended() true and the result ready.
        ended = true;
        Signal(endSignals);
    }
    ~State() {
        for (int fd : stop)
            if (fd >= 0) close(fd);
    }
};

BackgroundProgram::BackgroundProgram(std::vector<std::string> words, std::string directory, size_t outputLimit,
                                     ULONG endSignals)
    : state_(std::make_unique<State>()) {
    State &s = *state_;
    s.words = std::move(words);
    s.directory = std::move(directory);
    s.limit = outputLimit;
    s.endSignals = endSignals;
    try {
        // Thrown so that a failed pipe and a failed thread start share one handler, which sets
        // ended and signals as a normal end does.
        if (pipe2(s.stop, O_CLOEXEC) != 0) throw std::system_error(errno, std::generic_category());
        s.thread = std::thread([&s] { s.runIt(); });
    } catch (const std::system_error &e) {  // no pipe or no thread: a run that could not start
        std::string program = s.words.empty() ? std::string("it") : s.words[0];
        s.run.problem = "cannot start " + program + ": " + e.code().message();
        s.ended = true;
        Signal(endSignals);
    }
}

BackgroundProgram::~BackgroundProgram() {
    Stop();
    // Needed before State goes: the thread still uses it, and destroying a joinable std::thread
    // ends the whole program.
    if (state_->thread.joinable()) state_->thread.join();
}

bool BackgroundProgram::Ended() const { return state_->ended; }

void BackgroundProgram::Stop() {
    if (state_->ended || state_->stop[1] < 0) return;
    char byte = 1;
    // Tries again only when a signal interrupted the write. The byte waits in the pipe if the
    // program has not started yet.
    while (write(state_->stop[1], &byte, 1) < 0 && errno == EINTR) {}
}

const CapturedRun &BackgroundProgram::Result() {
    // Blocks until the run is over; later calls find nothing to join and return at once.
    if (state_->thread.joinable()) state_->thread.join();
    return state_->run;
}
