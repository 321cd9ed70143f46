// htmlsite.cpp: what the site finds out about the graph once (page names, cycles, roots and
// unused functions), and the writing of its pages as numbered tasks side by side: the index,
// each module, and the functions in batches that share one dot run for their pictures.
#include "engine/views/htmlsite.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <new>

#include "engine/graph/selection.h"
#include "engine/jobs.h"
#include "engine/views/htmlpages.h"
#include "engine/views/htmlpictures.h"
#include "engine/views/htmltext.h"
#include "platform/dos.h"

namespace {
// Gathers once what the pages need to know about the call graph, then writes the pages in
// parallel. SiteOf names the pages, finds cycles and unused functions, and counts source lines;
// the resulting Site is only read afterwards, so the tasks share it without a lock. WriteSitePages
// numbers the work and lets a JobRunner call Writing::task, which builds each page and hands it to
// save. The first failure is kept in Writing and makes later tasks return at once; it is reported
// after all tasks have ended.
constexpr size_t FUNCTIONS_A_TASK = 64;   // the function pages a task writes, their pictures one dot run

// Tarjan's strongly connected components over the calls, without recursion: every set of
// functions that call round to each other, and a function that calls itself.
void findCycles(Site &site) {
    const CallGraph &g = site.graph;
    size_t n = g.functions.size();
    // An index of -1 means not yet entered. For calls 0 to 1, 1 to 2 and 2 to 0, function 2 meets
    // 0 on the stack and takes low 0, which passes back to 1 and 0; at 0 low equals index and all
    // three come off as one cycle.
    std::vector<LONG> index(n, -1), low(n, 0);
    std::vector<bool> onStack(n);
    std::vector<size_t> stack;
    struct Frame {
        size_t function, next;
    };
    std::vector<Frame> frames;
    LONG counter = 0;
    auto enter = [&](size_t f) {
        index[f] = low[f] = counter++;
        stack.push_back(f);
        onStack[f] = true;
        frames.push_back({f, 0});
    };
    for (size_t start = 0; start < n; ++start) {
        if (index[start] >= 0) continue;
        enter(start);
        while (!frames.empty()) {
            Frame &top = frames.back();
            size_t f = top.function;
            const std::vector<size_t> &calls = g.functions[f].calls;
            if (top.next < calls.size()) {
                // next moves on before enter is called: enter pushes a frame, which may move the
                // vector and leave top dangling. After it only the copy f is used.
                size_t to = g.calls[calls[top.next++]].callee;
                if (index[to] < 0) enter(to);
                else if (onStack[to]) low[f] = std::min(low[f], index[to]);
                continue;
            }
            frames.pop_back();
            // Does what a return from recursion would do: the caller learns how far back its
            // callee can reach.
            if (!frames.empty()) low[frames.back().function] = std::min(low[frames.back().function], low[f]);
            if (low[f] != index[f]) continue;
            std::vector<size_t> component;
            size_t member;
            do {
                member = stack.back();
                stack.pop_back();
                // A later call into this finished component must not lower the low of its caller,
                // which the onStack test prevents.
                onStack[member] = false;
                component.push_back(member);
            } while (member != f);
            bool cycle = component.size() > 1;
            // A component of one function is a cycle only if that function calls itself.
            for (size_t c : g.functions[f].calls) cycle = cycle || g.calls[c].callee == f;
            if (!cycle) continue;
            std::sort(component.begin(), component.end());
            // The number is the position the component is about to take in site.cycles, so this
            // must come before the push_back, which also empties component.
            for (size_t m : component) site.cycleOf[m] = static_cast<LONG>(site.cycles.size());
            site.cycles.push_back(std::move(component));
        }
    }
}

struct Writing {
    Writing(const Site &s, const std::string &d, bool dot) : site(s), dir(d), withDot(dot) {}
    const Site &site;
    const std::string &dir;
    bool withDot;
    std::atomic<bool> failed{false};
    std::atomic<bool> outOfMemory{false};
    std::mutex lock;
    std::string failedName;
    LONG error = 0;

    // Only the first failure is kept, so that name and code belong together. failed turns true
    // before they are set, so they are to be read once the tasks have ended.
    void fail(const std::string &name, LONG code) {
        std::lock_guard<std::mutex> hold(lock);
        if (failed.exchange(true)) return;
        failedName = name;
        error = code;
    }
    void save(const std::string &name, const std::string &html);
    void task(size_t number);
};

void Writing::save(const std::string &name, const std::string &html) {
    std::string path = dir + "/" + name;
    FILE *out = Fopen(path.c_str(), "wb");
    if (!out) return fail(name, IoErr());
    bool ok = std::fwrite(html.data(), 1, html.size(), out) == html.size();
    // Kept before fclose, which may change errno; the error of fclose counts only when the write
    // itself went well.
    int err = errno;
    if (std::fclose(out) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) fail(name, IoErrFromErrno(err ? err : EIO, true));
}

// Task 0 the index, then one a module, then one a batch of functions.
void Writing::task(size_t number) {
    if (failed) return;
    const CallGraph &g = site.graph;
    try {
        if (number == 0) return save("index.html", IndexPage(site));
        size_t m = number - 1;
        if (m < g.modules.size()) return save(site.modulePages[m], ModulePage(site, m));
        // With 2 modules and 130 functions, tasks 1 and 2 are the modules and 3 to 5 the batches:
        // task 4 has m = 3 and starts at function 64, task 5 writes 128 and 129.
        size_t first = (m - g.modules.size()) * FUNCTIONS_A_TASK;
        std::vector<size_t> batch;
        for (size_t f = first; f < g.functions.size() && f < first + FUNCTIONS_A_TASK; ++f) batch.push_back(f);
        // The task number serves as the run number, which keeps the scratch files of runs going on
        // side by side apart.
        std::vector<Picture> pictures = DrawNeighbourhoods(site, batch, withDot, number);
        for (size_t i = 0; i < batch.size() && !failed; ++i)
            save(site.functionPages[batch[i]], FunctionPage(site, batch[i], pictures[i]));
    } catch (const std::bad_alloc &) {
        // Noted here instead of leaving the task; WriteSitePages throws it anew in its caller's
        // thread.
        outOfMemory = true;
        fail({}, ERROR_NO_FREE_STORE);
    }
}
}  // namespace

Site SiteOf(const CallGraph &g, const ViewSettings &v) {
    Site site{g, v, LabelsOf(g), {}, {}, std::vector<LONG>(g.functions.size(), -1), {}, {}, {}, {}, {}};
    for (size_t m = 0; m < g.modules.size(); ++m) {
        const std::string &label = site.labels.modules[m];
        // The directory is dropped so that the few characters a page name takes go to the file's
        // name; the index keeps equal file names apart.
        site.modulePages.push_back(PageName('m', m, label.substr(DirectoryOf(label).size())));
    }
    for (size_t f = 0; f < g.functions.size(); ++f) site.functionPages.push_back(PageName('f', f, g.functions[f].name));
    findCycles(site);
    for (const GraphModule &m : g.modules) {
        std::string text, problem;
        site.sourceLines.push_back(ReadSource(m, text, problem) ? LinesOf(text) : 0);
    }
    // Default settings, not v, so that limits asked for the view do not decide which functions
    // count as unused.
    GraphSelection reached = SelectDown(g, g.roots, ViewSettings{});
    site.root.assign(g.functions.size(), false);
    for (size_t r : g.roots) site.root[r] = true;
    for (size_t f = 0; f < g.functions.size(); ++f) {
        const GraphFunction &fn = g.functions[f];
        site.unused.push_back(!fn.library() && !reached.function[f]);
        site.onlyReferenced.push_back(!fn.library() && fn.callers.empty() && !fn.referencedBy.empty());
    }
    return site;
}

bool WriteSitePages(const CallGraph &g, const ViewSettings &v, const std::string &dir, bool withDot,
                    std::string &failed) {
    Site site = SiteOf(g, v);
    Writing writing{site, dir, withDot};
    // Rounds up: 130 functions make 193 / 64 = 3 batches, and none make 0, which leaves the index
    // page as a task.
    size_t batches = (g.functions.size() + FUNCTIONS_A_TASK - 1) / FUNCTIONS_A_TASK;
    size_t tasks = 1 + g.modules.size() + batches;
    {
        JobRunner runner(tasks, BuildJobCount(TTBuildJobs, static_cast<LONG>(std::min<size_t>(tasks, MAX_BUILD_JOBS))),
                         [&](size_t number) { writing.task(number); });
        for (size_t t = 0; t < tasks; ++t) runner.WaitFor(t);
    }
    // Tested before failed, which is set in this case too: memory running out is thrown, not
    // returned.
    if (writing.outOfMemory) throw std::bad_alloc();
    if (!writing.failed) {
        // Written last, so that only a directory with all its pages carries the marker; its own
        // failure is caught by the test that follows.
        writing.save(SITE_MARKER, "This directory is an HTML site written by Ramulet (index.html).\n"
                                  "Ramulet --html replaces it whole; it replaces no other directory.\n");
    }
    if (writing.failed) {
        failed = writing.failedName;
        SetIoErr(writing.error);
        return false;
    }
    return true;
}
