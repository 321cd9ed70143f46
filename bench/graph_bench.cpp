// graph_bench.cpp: timing helper of bench/graph: builds and profiles one project in this
// process as the window does (untimed), then times what the views add: reading the call
// graph, and writing the DOT graph, the module graph, the JSON file and the call tree as text,
// the size check of a picture of the whole graph (its size and the options that would make it
// drawable), and the HTML site without its pictures and with them (dot run for every
// function's neighbourhood; for the other views dot is not run). The roots are all the
// program's roots (--roots all), so the pictures hold the whole program.
//   graph_bench SCANNER TARGET WORKDIR FILE.c...
// prints one line: "modules=M functions=F calls=C graph=S dot=S modules_dot=S json=S tree=S
// sizecheck=S html=S html_pictures=S" with the times in seconds and the files' sizes in bytes
// after them. GRAPH_BENCH_RULES=modern profiles under the modern rules. With
// GRAPH_BENCH_NO_VIEWS set in the environment it stops after the profile: the same process
// without the views, for an outside timer to compare with.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/graph/callgraph.h"
#include "engine/graph/views.h"
#include "engine/model/RMStructs.h"
#include "engine/userio.h"
#include "engine/scan/modernscan.h"
#include "engine/views/graphviews.h"
#include "engine/views/sizecheck.h"
#include "platform/dos.h"


namespace {
using Clock = std::chrono::steady_clock;

void tell(CONST_STRPTR msg, CONST_STRPTR title) { std::fprintf(stderr, "graph_bench: %s %s\n", title, msg); }
LONG refuse(CONST_STRPTR msg, CONST_STRPTR title) {
    tell(msg, title);
    return 0;
}
void quiet(CONST_STRPTR) {}
void none() {}
const UserIO benchIO = {refuse, tell, tell, tell, quiet, none};

long sizeOf(const std::string &file) {
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    return in ? static_cast<long>(in.tellg()) : -1;
}

// "_Build Functions!", then the profile run's steps up to the printout (not timed).
bool profile(const std::string &scanner, const std::string &dir, const std::vector<std::string> &files) {
    std::string list = dir + "/list.rm", funcs = dir + "/funcs.txt";
    std::ofstream(list) << [&] {
        std::string all;
        for (const std::string &f : files) all += f + "\n";
        return all;
    }();
    StringCopy(TTScannerOutput, (dir + "/scan.out").c_str());
    std::string f = funcs, l = list, s = scanner;  // copies: the engine takes writable names
    if (BuildFuncs(f.data(), static_cast<LONG>(files.size()), l.data(), s.data()) != 0) return false;
    ReadInDefinedFuncs(f.data());
    ComputeStats(l.data());
    if (CallScan(l.data()) != 0) return false;
    CountModules(Modules);
    SortFunctions(CountSFuncs());
    TagLibraryFuncs();
    return true;
}

template <typename Step> double timed(Step step) {
    Clock::time_point start = Clock::now();
    step();
    return std::chrono::duration<double>(Clock::now() - start).count();
}
}  // namespace

int main(int argc, char **argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: graph_bench SCANNER TARGET WORKDIR FILE.c...\n");
        return 2;
    }
    PlatformInit(argv[0]);
    SetUserIO(&benchIO);
    DelayEnabled(false);
    std::string dir = argv[3];
    std::vector<std::string> files(argv + 4, argv + argc);
    const char *rules = std::getenv("GRAPH_BENCH_RULES");
    if (rules && !crules::ParseRuleSet(rules, &CRules)) return 2;
    Views.rules = rules ? rules : "classic";
    if (!profile(argv[1], dir, files)) return 1;
    if (std::getenv("GRAPH_BENCH_NO_VIEWS")) return 0;
    std::string dot = dir + "/graph.dot", modules = dir + "/modules.dot", json = dir + "/graph.json";
    Views.allRoots = true;  // every function that nothing else calls: the whole program is drawn
    double graph = timed([&] {
        KeepCallGraph();
        ChooseRoots(argv[2]);
    });
    double dotTime = timed([&] { WriteGraphView(*FindGraphView("graph"), dot.c_str()); });
    double modulesTime = timed([&] { WriteGraphView(*FindGraphView("module-graph"), modules.c_str()); });
    double jsonTime = timed([&] { WriteGraphView(*FindGraphView("json"), json.c_str()); });
    std::string tree = dir + "/tree.txt", site = dir + "/site", pictured = dir + "/site-pictures";
    double treeTime = timed([&] { WriteGraphView(*FindGraphView("tree"), tree.c_str()); });
    const CallGraph &g = KeptCallGraph();
    size_t options = 0;
    double sizeTime = timed([&] {
        PictureSize size = SizeOfPicture(g, SelectDown(g, g.roots, Views), Views, PictureKind::Calls);
        if (!Drawable(size, Views)) options = DrawableWith(g, g.roots, Views, PictureKind::Calls).size();
    });
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", "", 1);  // no dot: the site without its pictures
    double htmlTime = timed([&] { WriteGraphView(*FindGraphView("html"), site.c_str()); });
    setenv("PATH", path.c_str(), 1);
    double picturesTime = timed([&] { WriteGraphView(*FindGraphView("html"), pictured.c_str()); });
    std::printf("modules=%zu functions=%zu calls=%zu graph=%.4f dot=%.4f modules_dot=%.4f json=%.4f tree=%.4f "
                "sizecheck=%.4f html=%.4f html_pictures=%.4f dot_bytes=%ld modules_bytes=%ld json_bytes=%ld "
                "tree_bytes=%ld suggested=%zu\n",
                g.modules.size(), g.functions.size(), g.calls.size(), graph, dotTime, modulesTime, jsonTime, treeTime,
                sizeTime, htmlTime, picturesTime, sizeOf(dot), sizeOf(modules), sizeOf(json), sizeOf(tree), options);
    return 0;
}
