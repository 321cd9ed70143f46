// jobs.h: the job runner of the parallel build: numbered tasks run side by side on a few
// threads, taken in number order, and waited for one by one in the same order.
#pragma once
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <vector>

#include "platform/types.h"

// The most jobs a build runs side by side, whatever BUILDJOBS or --jobs ask for.
constexpr LONG MAX_BUILD_JOBS = 64;

// The BUILDJOBS setting in force: 0 one job per processor (of those the program may run on),
// 1 one file after the other, N at most N at once. The front end sets it; the engine's default is 0.
extern LONG TTBuildJobs;

// The number of jobs a build of files runs: the setting (0: the processors; never more than
// MAX_BUILD_JOBS) and never more than files; at least 1.
LONG BuildJobCount(LONG setting, LONG files);

// Lets go of value on a thread of its own, so that the caller goes on at once: a whole tree's
// tables take half a second to free, entry by entry. Where no thread can start, here.
template <typename T> void ReleaseAside(T &&value) {
    auto held = std::make_shared<std::decay_t<T>>(std::forward<T>(value));
    try {
        std::thread([held]() mutable { held.reset(); }).detach();
    } catch (...) {  // no thread: held goes with this call
    }
}

class JobRunner {
public:
    // Puts jobs threads to running task(0), task(1), ... task(count - 1), each once, a task
    // taken by the first thread free, in number order. A task must not throw. With jobs 0 no
    // thread starts: WaitFor runs the tasks up to the one waited for, in number order, in its own
    // thread. Otherwise a WaitFor that would wait for a task not yet started runs the next one
    // itself while fewer than jobs tasks run, so that a waiter never sleeps while there is work
    // it could do (on a busy machine a woken thread may wait for a processor longer than a small
    // task takes); never more than jobs tasks run at once.
    // The threads are the program's workers: one left idle by an earlier runner is taken
    // before a new one is started, since a run makes runners one after another (the checks,
    // the build, the measures, the scans) and starting threads costs more than a small
    // project's work. A task may make a runner of its own: no runner waits for another's thread.
    JobRunner(size_t count, LONG jobs, std::function<void(size_t)> task);
    ~JobRunner();  // Stop(), then the tasks running now end; the threads go back to idle
    JobRunner(const JobRunner &) = delete;
    JobRunner &operator=(const JobRunner &) = delete;

    // Returns when task number has ended; false when it was never started (Stop came first).
    bool WaitFor(size_t number);
    // Starts no further task; the tasks running now end as they would.
    void Stop();

private:
    void work();
    void run(std::unique_lock<std::mutex> &hold);  // the next task, in the calling thread
    void finished();  // a thread given this runner's work is done with it

    std::function<void(size_t)> task_;
    std::vector<char> ended_;  // per task: 1 once it has ended
    std::vector<int> wanted_;  // per task: the threads waiting for its end
    size_t next_ = 0;          // the next task to start
    bool stopped_ = false;
    size_t workers_ = 0;       // the threads given this runner's work
    size_t slots_ = std::numeric_limits<size_t>::max();  // the most tasks that run at once
    size_t running_ = 0;       // the tasks running now
    size_t forSlot_ = 0;       // threads waiting for a task to end before they start one
    size_t working_ = 0;       // of those, the ones not yet done with it
    std::mutex lock_;
    std::condition_variable changed_;
};
