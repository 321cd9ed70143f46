// profile_bench.cpp: timing helper of bench/profile: Build + Profile of one project in this
// process, as "_Build Functions!" and "Make _Profile!" run them, split into its phases.
//   profile_bench SCANNER TARGET WORKDIR --split FILE.c...   one line of phase times (s) and
//                                                           peak memory (KB)
//   profile_bench SCANNER TARGET WORKDIR --whole FILE.c...   the same through the profile run
//                                                           itself (for an outside timer)
// The engine's traces go to the standard error stream; the script sends them to /dev/null.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "GlobalObjects/trace.h"
#include "engine/graph/views.h"
#include "engine/jobs.h"
#include "engine/model/RMStructs.h"
#include "engine/report/pagesettings.h"
#include "gui/questions.h"
#include "platform/dos.h"
#include "platform/headless.h"


namespace {
using Clock = std::chrono::steady_clock;

std::vector<char> text(const std::string &s) {
    std::vector<char> b(s.begin(), s.end());
    b.push_back('\0');
    return b;
}

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

long peakKB(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return usage.ru_maxrss;
}

void openWindow() {
    OpenLibs();
    LockPubScreen(nullptr);
    RMWnd = OpenWindowTags(nullptr, WA_Title, "bench", WA_Flags, WFLG_ACTIVATE, TAG_DONE);
    RMWdt = "Ramulet";
    InstallWindowUserIO();
    SetNotifyWindow(RMWnd);
    Headless().printRequesters = true;
    DelayEnabled(false);
}

// The profile run's steps one by one, with the same calls and order as the run itself.
struct Phases {
    double scan = 0, tables = 0, print = 0;
};

Phases splitRun(STRPTR list, const std::string &reportName, STRPTR target) {
    Phases p;
    setupCatalog();
    page = 1;
    _Page_Length = 66;
    _Left_Margin = 5;
    width = 80 - 5 - 5;
    outputFP = std::fopen(reportName.c_str(), "w+");
    auto t = Clock::now();
    CallScan(list);
    p.scan = since(t);
    t = Clock::now();
    CountModules(Modules);
    CountSFuncs();
    SortFunctions(fCount);
    TagLibraryFuncs();
    LONG module = FindTargetModule(target);
    Function *record = module < 0 ? nullptr : FindTargetFunction(target, &Modules[module]);
    p.tables = since(t);
    t = Clock::now();
    lineCnt = 0;
    if (record) PrintFunctionCalls(0, record);
    PrintStats(ModCnt);
    p.print = since(t);
    t = Clock::now();
    ConsolidateFuncs(fCount);
    p.tables += since(t);
    t = Clock::now();
    PrintFuncIndex(fCount);
    PrintUnusedFuncs(fCount, target);
    std::fclose(outputFP);
    outputFP = nullptr;
    p.print += since(t);
    return p;
}
}  // namespace

int main(int argc, char **argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: %s SCANNER TARGET WORKDIR --split|--whole FILE.c...\n", argv[0]);
        return 10;
    }
    PlatformInit(argv[0]);
    openWindow();
    SetTraceStream(nullptr);  // as batch mode without --verbose: the trace is not written
    Views.keepGraph = false;  // and without a view: no call graph, lines or references gathered
    if (const char *jobs = std::getenv("RAMULET_BUILD_JOBS")) TTBuildJobs = std::atoi(jobs);
    std::string work = argv[3], mode = argv[4];
    std::strcpy(TTScannerOutput, (work + "/scan.out").c_str());
    std::ofstream listFile(work + "/list.rm");
    for (int i = 5; i < argc; ++i) listFile << argv[i] << "\n";
    listFile.close();
    auto list = text(work + "/list.rm"), funcs = text(work + "/funcs.txt"), scanner = text(argv[1]),
         target = text(argv[2]);
    LONG files = argc - 5;

    auto start = Clock::now();
    LONG built = BuildFuncs(funcs.data(), files, list.data(), scanner.data());
    double build = since(start);
    auto t = Clock::now();
    ReadInDefinedFuncs(funcs.data());
    ComputeStats(list.data());
    double read = since(t);
    if (mode == "--whole") {
        auto output = text(work + "/report"), suffix = text(".diagram");
        LONG r = Ramulet(list.data(), output.data(), suffix.data(), target.data(),
                         DefPageLength, DefPageWidth, DefRightMargin, DefLeftMargin, FALSE);
        return built == 0 && r == 0 ? 0 : 10;
    }
    Phases p = splitRun(list.data(), work + "/report.diagram", target.data());
    std::printf("files=%d build=%.4f read=%.4f scan=%.4f tables=%.4f print=%.4f total=%.4f "
                "peak_kb=%ld scanner_peak_kb=%ld\n",
                static_cast<int>(files), build, read, p.scan, p.tables, p.print, since(start),
                peakKB(RUSAGE_SELF), peakKB(RUSAGE_CHILDREN));
    return built == 0 ? 0 : 10;
}
