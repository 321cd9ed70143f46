// target_graphviz.cpp: the slower fuzz target of the call graph's pictures: the DOT views of a
// model read from the input (as the callgraph target makes them) are read by Graphviz's own
// library and laid out and drawn by its dot engine, as the dot program would draw them for
// --graph and --module-graph: no error, and a laid-out graph. The drawing runs in one child
// process, which draws the views of input after input and is replaced after a thousand: the
// layout keeps some memory of every graph it lays out (in the fuzzer's own process it grew by a
// gigabyte every eighty thousand inputs). A child that does not answer (a failed check, which
// said why, a sanitizer's report, a signal, a layout that takes too long) is the input's fault.
// Graphviz's libraries are not instrumented: the coverage is all the views' own, in this process.
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>

#include "engine/graph/callgraph.h"
#include "engine/graph/views.h"
#include "engine/model/ModelIndex.h"
#include "tests/fuzz/targets/graph_input.h"
#include "tests/fuzz/targets/graph_views.h"
#include "tests/fuzz/targets/model_check.h"
#include "tests/fuzz/targets/ramulet_env.h"
#include "tests/fuzz/targets/support.h"
#include "tests/fuzz/targets/targets.h"
// Last: Graphviz's headers define TRUE and FALSE as macros.
#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

// The sanitizers' call at a fatal report (libFuzzer's, which saves the input), where the build
// has them.
extern "C" void __sanitizer_set_death_callback(void (*callback)(void)) __attribute__((weak));

namespace {
constexpr const char *NAME = "graphviz";
std::string errors;  // what Graphviz told about the graph being drawn

int keepError(char *message) {
    errors += message;
    return 0;
}

// Graphviz with only the dot layout and the core renderers, linked in: no plugin is loaded and
// no font is looked up (text sizes come from the built-in metrics), which keeps it fast.
extern "C" {
extern gvplugin_library_t gvplugin_dot_layout_LTX_library;
extern gvplugin_library_t gvplugin_core_LTX_library;
}
lt_symlist_t builtins[] = {{"gvplugin_dot_layout_LTX_library", &gvplugin_dot_layout_LTX_library},
                           {"gvplugin_core_LTX_library", &gvplugin_core_LTX_library},
                           {nullptr, nullptr}};

GVC_t *context() {
    static GVC_t *gvc = [] {
        agseterrf(keepError);
        agseterr(AGERR);  // warnings (a guessed charset) are no fault of the text
        return gvContextPlugins(builtins, 0);
    }();
    return gvc;
}

// dot's edge router fails now and then on a valid graph whose geometry it cannot triangulate
// (the same graph draws with other label sizes): "in routesplines, Pshortestpath failed", then
// "lost A B edge". The picture is drawn all the same; the dot program ends with 1, which
// Ramulet tells as a drawing that failed. Any other message is the DOT text's fault.
bool routerFailuresOnly(const std::string &messages) {
    for (size_t at = 0; at < messages.size();) {
        size_t end = messages.find('\n', at);
        if (end == std::string::npos) end = messages.size();
        std::string line = messages.substr(at, end - at);
        at = end + 1;
        bool router = line.find("in routesplines, Pshortestpath failed") != std::string::npos ||
                      (line.compare(0, 12, "Error: lost ") == 0 && line.size() > 17 &&
                       line.compare(line.size() - 5, 5, " edge") == 0);
        if (!line.empty() && !router) return false;
    }
    return true;
}

void draw(const std::string &text) {
    if (text.empty()) return;
    errors.clear();
    agreseterrors();  // a router failure of the graph before is no fault of this one
    Agraph_t *g = agmemread(text.c_str());
    if (!g || agerrors() > 0) fuzz::Fail(NAME, ("Graphviz cannot read a DOT view: " + errors).c_str());
    fuzz::Check(gvLayout(context(), g, "dot") == 0, NAME, "dot cannot lay out a DOT view");
    char *picture = nullptr;
    unsigned int length = 0;
    fuzz::Check(gvRenderData(context(), g, "dot", &picture, &length) == 0 && length > 0, NAME,
                "dot draws no picture of a DOT view");
    gvFreeRenderData(picture);
    gvFreeLayout(context(), g);
    agclose(g);
    fuzz::Check(routerFailuresOnly(errors), NAME, ("Graphviz told an error about a DOT view: " + errors).c_str());
}


constexpr int DRAWING_MS = 20000;      // a layout that takes longer is a fault (libFuzzer's -timeout is 30 s)
constexpr unsigned CHILD_INPUTS = 1000;  // the inputs a child draws before another takes its place

bool sendAll(int fd, const void *bytes, size_t size) {
    const char *at = static_cast<const char *>(bytes);
    while (size > 0) {
        ssize_t sent = send(fd, at, size, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR) continue;
        if (sent <= 0) return false;
        at += sent;
        size -= static_cast<size_t>(sent);
    }
    return true;
}

bool receiveAll(int fd, void *bytes, size_t size) {
    char *at = static_cast<char *>(bytes);
    while (size > 0) {
        ssize_t got = read(fd, at, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        at += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

// The child's loop: three texts (each its length, then its bytes) drawn, one byte answered.
[[noreturn]] void drawForever(int fd) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A failure here is told by the parent, with the input it is drawing: the fuzzer's own
    // handlers, inherited, would save the input the child was made for instead.
    signal(SIGABRT, SIG_DFL);
    if (__sanitizer_set_death_callback) __sanitizer_set_death_callback(nullptr);
    for (;;) {
        for (int view = 0; view < 3; ++view) {
            uint32_t length = 0;
            if (!receiveAll(fd, &length, sizeof length)) _exit(0);  // the fuzzer has ended
            std::string text(length, '\0');
            if (!receiveAll(fd, text.data(), length)) _exit(0);
            draw(text);
        }
        char done = 0;
        if (!sendAll(fd, &done, 1)) _exit(0);
    }
}

class Drawer {
public:
    void Draw(const fuzz::WrittenViews &views) {
        if (pid_ <= 0 || drawn_ >= CHILD_INPUTS) restart();
        ++drawn_;
        bool sent = true;
        for (const std::string *text : {&views.calls, &views.modules, &views.callersCalls}) {
            uint32_t length = static_cast<uint32_t>(text->size());
            sent = sent && sendAll(fd_, &length, sizeof length) && sendAll(fd_, text->data(), length);
        }
        pollfd answer{fd_, POLLIN, 0};
        int ready = sent ? poll(&answer, 1, DRAWING_MS) : 1;
        if (ready == 0) {
            kill(pid_, SIGKILL);
            fuzz::Fail(NAME, "dot took too long to draw a DOT view");
        }
        char done = 1;
        if (!sent || !receiveAll(fd_, &done, 1) || done != 0) fuzz::Fail(NAME, "drawing a DOT view failed (see above)");
    }

private:
    void restart() {
        if (pid_ > 0) {
            close(fd_);
            waitpid(pid_, nullptr, 0);
        }
        context();  // made once, before the fork: each child inherits it
        int pair[2];
        fuzz::Check(socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) == 0, NAME, "no socket for the drawing");
        std::fflush(nullptr);
        pid_ = fork();
        fuzz::Check(pid_ >= 0, NAME, "no process for the drawing");
        if (pid_ == 0) {
            close(pair[0]);
            drawForever(pair[1]);
        }
        close(pair[1]);
        fd_ = pair[0];
        drawn_ = 0;
    }

    pid_t pid_ = -1;
    int fd_ = -1;
    unsigned drawn_ = 0;
};
}  // namespace

int FuzzGraphviz(const uint8_t *data, size_t size) {
    fuzz::RamuletUp();
    fuzz::NoIndexCrossCheck fast;
    std::string target = fuzz::ModelFromInput(data, size);
    fuzz::WrittenViews views = fuzz::WriteEveryView(NAME, target);
    {
        fuzz::QuietStderr quiet;
        static Drawer drawer;
        drawer.Draw(views);
    }
    Views = ViewSettings{};
    fuzz::CheckModel(NAME, true);
    ForgetCallGraph();
    fuzz::ResetAndCheckModel(NAME);
    return 0;
}
