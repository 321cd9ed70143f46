// jobs.cpp: the job runner of the parallel build and the number of jobs a build runs.
#include "engine/jobs.h"

#include <algorithm>
#include <system_error>

#include "platform/dos.h"

LONG TTBuildJobs = 0;

LONG BuildJobCount(LONG setting, LONG files) {
    LONG jobs = setting;
    if (jobs <= 0) jobs = ProcessorCount();
    jobs = std::min({jobs, MAX_BUILD_JOBS, files});
    return std::max<LONG>(jobs, 1);
}

JobRunner::JobRunner(size_t count, LONG jobs, std::function<void(size_t)> task)
    : task_(std::move(task)), ended_(count, 0) {
    size_t threads = std::min<size_t>(count, static_cast<size_t>(std::max<LONG>(jobs, 0)));
    try {
        threads_.reserve(threads);
        for (size_t t = 0; t < threads; ++t) threads_.emplace_back([this] { work(); });
    } catch (const std::exception &) {
        // No more threads to be had: the ones started do the work; with none, WaitFor does it.
    }
}

JobRunner::~JobRunner() {
    Stop();
    threads_.clear();  // joins: the tasks running now end first
}

void JobRunner::work() {
    std::unique_lock<std::mutex> hold(lock_);
    while (!stopped_ && next_ < ended_.size()) {
        size_t number = next_++;
        hold.unlock();
        task_(number);
        hold.lock();
        ended_[number] = 1;
        changed_.notify_all();
    }
}

bool JobRunner::WaitFor(size_t number) {
    if (number >= ended_.size()) return false;
    if (threads_.empty()) {  // no thread could be started: the tasks run here, in order
        for (; !stopped_ && next_ <= number; ++next_) {
            task_(next_);
            ended_[next_] = 1;
        }
        return ended_[number] != 0;
    }
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [&] { return ended_[number] || (stopped_ && number >= next_); });
    return ended_[number] != 0;
}

void JobRunner::Stop() {
    std::lock_guard<std::mutex> hold(lock_);
    stopped_ = true;
    changed_.notify_all();
}
