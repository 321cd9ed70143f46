// target_graphviz.cpp: the slower fuzz target of the call graph's pictures: the DOT views of a
// model read from the input (as the callgraph target makes them) are read by Graphviz's own
// library and laid out and drawn by its dot engine, in this process, as the dot program would
// draw them for --graph and --module-graph: no error, and a laid-out graph.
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

void draw(const std::string &text) {
    if (text.empty()) return;
    errors.clear();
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
    fuzz::Check(errors.empty(), NAME, ("Graphviz told an error about a DOT view: " + errors).c_str());
}
}  // namespace

int FuzzGraphviz(const uint8_t *data, size_t size) {
    fuzz::RamuletUp();
    fuzz::NoIndexCrossCheck fast;
    std::string target = fuzz::ModelFromInput(data, size);
    fuzz::WrittenViews views = fuzz::WriteEveryView(NAME, target);
    {
        fuzz::QuietStderr quiet;
        draw(views.calls);
        draw(views.modules);
        draw(views.callersCalls);
    }
    Views = ViewSettings{};
    fuzz::CheckModel(NAME, true);
    ForgetCallGraph();
    fuzz::ResetAndCheckModel(NAME);
    return 0;
}
