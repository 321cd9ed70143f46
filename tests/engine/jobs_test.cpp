// jobs_test.cpp: the parallel build's job runner: every task once, waited for in number
// order, at most as many at once as there are jobs, nothing new after Stop; and the number
// of jobs a build runs.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/jobs.h"

TEST(BuildJobCount, TheSettingBoundedByTheFilesAndTheLimit) {
    cpu_set_t allowed;  // one job per processor the test may run on (taskset narrows them)
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    LONG processors = CPU_COUNT(&allowed);
    struct Case {
        LONG setting, files, jobs;
    } cases[] = {
        {1, 100, 1},  {4, 100, 4},  {4, 3, 3},   {4, 1, 1},    {4, 0, 1},
        {64, 100, 64}, {65, 100, MAX_BUILD_JOBS}, {1000, 1000, MAX_BUILD_JOBS},
        {0, 1000, std::max<LONG>(1, std::min<LONG>(processors, MAX_BUILD_JOBS))}, {0, 1, 1}, {-2, 1, 1},
    };
    for (const Case &c : cases) EXPECT_EQ(BuildJobCount(c.setting, c.files), c.jobs) << c.setting << " " << c.files;
}

// One job per processor is one per processor the program may run on: run on one (as under
// taskset -c 0), it is one job.
TEST(BuildJobCount, OnePerProcessorTheProgramMayRunOn) {
    cpu_set_t allowed, one;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    int first = 0;
    while (!CPU_ISSET(first, &allowed)) ++first;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    LONG jobs = BuildJobCount(0, 1000);
    ASSERT_EQ(sched_setaffinity(0, sizeof allowed, &allowed), 0);
    EXPECT_EQ(jobs, 1);
}

TEST(JobRunner, RunsEveryTaskOnceAndNeverMoreAtOnceThanItHasJobs) {
    for (LONG jobs : {1, 2, 5}) {
        constexpr size_t kTasks = 40;
        std::vector<std::atomic<int>> runs(kTasks);
        std::atomic<int> now{0}, most{0};
        {
            JobRunner runner(kTasks, jobs, [&](size_t i) {
                int running = ++now;
                for (int seen = most; running > seen && !most.compare_exchange_weak(seen, running);) {}
                std::this_thread::yield();
                ++runs[i];
                --now;
            });
            for (size_t i = 0; i < kTasks; ++i) {
                EXPECT_TRUE(runner.WaitFor(i));
                EXPECT_EQ(runs[i].load(), 1) << i;  // ended when WaitFor returns
            }
        }
        for (size_t i = 0; i < kTasks; ++i) EXPECT_EQ(runs[i].load(), 1) << i;
        EXPECT_LE(most.load(), jobs);
    }
}

// After Stop no task starts; those started end, and WaitFor tells the two apart.
TEST(JobRunner, StopStartsNothingMore) {
    constexpr size_t kTasks = 50;
    std::vector<std::atomic<int>> runs(kTasks);
    std::atomic<bool> release{false};
    std::atomic<int> holding{0};
    JobRunner runner(kTasks, 2, [&](size_t i) {
        if (i < 2) {  // the first two hold both jobs until they are let go
            ++holding;
            while (!release) std::this_thread::yield();
        }
        ++runs[i];
    });
    while (holding < 2) std::this_thread::yield();
    runner.Stop();
    release = true;
    EXPECT_TRUE(runner.WaitFor(0));
    EXPECT_TRUE(runner.WaitFor(1));
    size_t started = 0;
    for (size_t i = 0; i < kTasks; ++i)
        if (runner.WaitFor(i)) ++started;
    EXPECT_EQ(started, 2u);
    for (size_t i = 0; i < kTasks; ++i) EXPECT_EQ(runs[i].load(), i < started ? 1 : 0) << i;
    EXPECT_FALSE(runner.WaitFor(kTasks));  // no such task
}

TEST(JobRunner, NoTasksNeedNoThreads) {
    bool ran = false;
    JobRunner runner(0, 4, [&](size_t) { ran = true; });
    EXPECT_FALSE(runner.WaitFor(0));
    EXPECT_FALSE(ran);
}

// Without jobs the tasks run in the waiting thread, in number order, up to the one waited for.
TEST(JobRunner, WithoutJobsTheWaiterRunsTheTasksInOrder) {
    std::vector<size_t> order;
    std::vector<std::thread::id> where;
    JobRunner runner(4, 0, [&](size_t i) {
        order.push_back(i);
        where.push_back(std::this_thread::get_id());
    });
    EXPECT_TRUE(order.empty());  // nothing runs before it is waited for
    EXPECT_TRUE(runner.WaitFor(1));
    EXPECT_EQ(order, (std::vector<size_t>{0, 1}));
    EXPECT_TRUE(runner.WaitFor(0));  // already run: not again
    EXPECT_TRUE(runner.WaitFor(3));
    EXPECT_EQ(order, (std::vector<size_t>{0, 1, 2, 3}));
    for (std::thread::id id : where) EXPECT_EQ(id, std::this_thread::get_id());
}

// A runner made after another takes the threads the first left idle; a task may make and wait
// for a runner of its own while every other thread is busy.
namespace {
thread_local bool servedBefore = false;  // this thread ran a task of the first runner
}

TEST(JobRunner, RunnersShareTheirThreadsAndMayNest) {
    constexpr size_t kThreads = 16;  // more than any test before leaves idle: the first takes them all
    {
        std::atomic<size_t> started{0};
        JobRunner runner(kThreads, kThreads, [&](size_t) {
            servedBefore = true;
            ++started;
            while (started < kThreads) std::this_thread::yield();  // each task on a thread of its own
        });
        while (started < kThreads) std::this_thread::yield();  // all on the runner's threads, none here
        for (size_t i = 0; i < kThreads; ++i) EXPECT_TRUE(runner.WaitFor(i));
    }
    std::atomic<int> reused{0}, inner{0};
    {
        std::atomic<int> started{0};
        JobRunner runner(2, 2, [&](size_t) {
            if (servedBefore) ++reused;
            ++started;
            while (started < 2) std::this_thread::yield();
            JobRunner nested(3, 2, [&](size_t) { ++inner; });
            for (size_t t = 0; t < 3; ++t) EXPECT_TRUE(nested.WaitFor(t));
        });
        while (started < 2) std::this_thread::yield();
        EXPECT_TRUE(runner.WaitFor(0));
        EXPECT_TRUE(runner.WaitFor(1));
    }
    EXPECT_EQ(reused.load(), 2);
    EXPECT_EQ(inner.load(), 6);
}

// A process forked from one with idle workers has none of them: its runners start their own.
TEST(JobRunner, AForkedProcessRunsItsOwnTasks) {
    {
        JobRunner runner(4, 4, [](size_t) {});
        for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(runner.WaitFor(i));
    }  // its threads are idle now
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(20);  // a child waiting for threads it does not have ends, and says so
        std::atomic<int> runs{0};
        {
            std::atomic<int> started{0};
            JobRunner runner(2, 2, [&](size_t) {
                ++started;
                while (started < 2) std::this_thread::yield();  // both at once: on a thread of the child's
                ++runs;
            });
            while (started < 2) std::this_thread::yield();
        }
        _exit(runs == 2 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
