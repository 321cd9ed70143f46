// jobs.cpp: the job runner of the parallel build, its worker threads, and the number of jobs a
// build runs.
#include "engine/jobs.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <system_error>
#include <thread>

#include "platform/dos.h"

LONG TTBuildJobs = 0;

LONG BuildJobCount(LONG setting, LONG files) {
    LONG jobs = setting;
    if (jobs <= 0) jobs = ProcessorCount();
    jobs = std::min({jobs, MAX_BUILD_JOBS, files});
    return std::max<LONG>(jobs, 1);
}

namespace {
// The program's worker threads. A thread whose work is done waits, idle, for the next; work is
// given to an idle thread, or to a new one when none is idle, so that it never waits for a
// busy one. They live as long as the program: an idle one ends with it, as the program's end
// ends every thread, without being woken to be joined.
class Workers {
public:
    // Gives work to a thread, which calls finished once it is idle again (so that a runner made
    // next finds it idle); false when no thread could take it (none idle, none startable).
    bool Give(std::function<void()> work, std::function<void()> finished) {
        std::unique_lock<std::mutex> hold(lock_);
        if (unsigned long now = ThisProcess(); now != process_) {  // a forked child: none of the threads came with it
            process_ = now;
            idle_ = 0;
            handed_.clear();
        }
        try {
            Handed handed{std::move(work), std::move(finished)};
            if (idle_ == 0) {
                std::thread([this, first = std::move(handed)]() mutable { serve(std::move(first)); }).detach();
                return true;
            }
            handed_.push_back(std::move(handed));
        } catch (const std::exception &) {
            return false;  // no more threads, or no memory, to be had
        }
        --idle_;
        hold.unlock();
        changed_.notify_one();
        return true;
    }

private:
    struct Handed {
        std::function<void()> work, finished;
    };

    void serve(Handed handed) {
        for (;;) {
            handed.work();
            std::function<void()> finished = std::move(handed.finished);
            handed = Handed{};
            std::unique_lock<std::mutex> hold(lock_);
            ++idle_;
            hold.unlock();
            finished();
            hold.lock();
            changed_.wait(hold, [this] { return !handed_.empty(); });
            handed = std::move(handed_.back());
            handed_.pop_back();
        }
    }

    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<Handed> handed_;  // work given to idle threads, not yet taken
    size_t idle_ = 0;             // idle threads not yet handed work
    unsigned long process_ = ThisProcess();  // the process whose threads these are
};

// Never destroyed: a worker may still be waiting on it when the program ends.
Workers &workers() {
    static Workers *const kept = std::make_unique<Workers>().release();
    return *kept;
}
}  // namespace

JobRunner::JobRunner(size_t count, LONG jobs, std::function<void(size_t)> task)
    : task_(std::move(task)), ended_(count, 0), wanted_(count, 0) {
    size_t threads = std::min<size_t>(count, static_cast<size_t>(std::max<LONG>(jobs, 0)));
    std::lock_guard<std::mutex> hold(lock_);  // no thread reports its end before it is counted
    for (size_t t = 0; t < threads; ++t) {
        ++working_;
        if (!workers().Give([this] { work(); }, [this] { finished(); })) {
            --working_;  // no more threads to be had: the ones given work do it; with none, WaitFor does
            break;
        }
        ++workers_;
    }
    if (workers_ > 0) slots_ = threads;  // without a thread the waiter runs every task, unbounded
}

JobRunner::~JobRunner() {
    Stop();
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return working_ == 0; });  // the tasks running now end first
}

void JobRunner::run(std::unique_lock<std::mutex> &hold) {
    size_t number = next_++;
    ++running_;
    hold.unlock();
    task_(number);
    hold.lock();
    --running_;
    ended_[number] = 1;
    // A waiter is woken only by its own task, or by a job coming free while one waits for it.
    if (wanted_[number] > 0 || forSlot_ > 0) changed_.notify_all();
}

void JobRunner::work() {
    std::unique_lock<std::mutex> hold(lock_);
    while (!stopped_ && next_ < ended_.size()) {
        if (running_ < slots_) {
            run(hold);
            continue;
        }
        ++forSlot_;  // the waiter runs a task in this thread's stead: at most jobs at once
        changed_.wait(hold);
        --forSlot_;
    }
}

void JobRunner::finished() {
    std::lock_guard<std::mutex> hold(lock_);
    if (--working_ == 0) changed_.notify_all();
}

bool JobRunner::WaitFor(size_t number) {
    if (number >= ended_.size()) return false;
    std::unique_lock<std::mutex> hold(lock_);
    while (!ended_[number] && !(stopped_ && number >= next_)) {
        if (!stopped_ && next_ <= number && running_ < slots_) {  // a task to start and a job free
            run(hold);
            continue;
        }
        ++wanted_[number];
        changed_.wait(hold);
        --wanted_[number];
    }
    return ended_[number] != 0;
}

void JobRunner::Stop() {
    std::lock_guard<std::mutex> hold(lock_);
    stopped_ = true;
    changed_.notify_all();
}
