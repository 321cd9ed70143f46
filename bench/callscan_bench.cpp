// callscan_bench.cpp: timing helper of bench/defscan: the call scanner over many files in this
// process. --scan: the rules alone (no module to record into); --record: each file recorded
// into a module that defines what the file defines, as a build would give it (only the second
// scan is timed). Files come from the command line, or one a line from -l LISTFILE. The
// engine's traces go to the standard error stream; the script sends them to /dev/null.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "engine/model/RMStructs.h"
#include "engine/model/locations.h"
#include "engine/scan/callrules.h"
#include "engine/scan/recording.h"


namespace {
using Clock = std::chrono::steady_clock;

struct Run {
    long files = 0, bytes = 0, cut = 0, failed = 0;
    double seconds = 0;
};

// One scan of the open file into the current module (none: the rules alone), timed into run.
void timedScan(FILE *in, const std::string &name, Run &run) {
    std::rewind(in);
    auto start = Clock::now();
    if (CallScanStream(in, name.c_str()) == CALLSCAN_CUT) ++run.cut;
    run.seconds += std::chrono::duration<double>(Clock::now() - start).count();
}

// A fresh model whose one module, the file's, defines the names a first scan found there.
void defineWhatTheFileDefines(FILE *in, const std::string &name) {
    ResetModel();
    AddModule(name.c_str());
    Module *m = &Modules[FindModule(name.c_str())];
    CurrentModule = m;
    CurrentFuncDefn = nullptr;
    ClearLocations();
    std::rewind(in);
    CallScanStream(in, name.c_str());
    for (const DefinitionSite &d : Locations.definitions) AddFunction(m, d.name.c_str(), m->deffncs);
    for (Function *f = m->deffncs; f; f = f->next) {
        LONG blank = FindBlankSFunc();
        if (blank >= 0) SetFuncEntry(blank, sfuncs{f->name, 0, nullptr, m->name});
    }
    CountModules(Modules);
    CurrentFuncDefn = m->deffncs;
    ClearLocations();
}

Run scanAll(const std::vector<std::string> &files, bool record) {
    Run run;
    for (const std::string &name : files) {
        FILE *in = std::fopen(name.c_str(), "r");
        if (!in) {
            ++run.failed;
            continue;
        }
        std::fseek(in, 0, SEEK_END);
        run.bytes += std::ftell(in);
        if (record) {
            defineWhatTheFileDefines(in, name);
        } else {
            CurrentModule = nullptr;
            CurrentFuncDefn = nullptr;
        }
        timedScan(in, name, run);
        std::fclose(in);
        ++run.files;
    }
    ResetModel();
    return run;
}

std::vector<std::string> listed(int argc, char **argv) {
    std::vector<std::string> files;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "-l") != 0 || i + 1 == argc) {
            files.push_back(argv[i]);
            continue;
        }
        std::ifstream list(argv[++i]);
        for (std::string line; std::getline(list, line);)
            if (!line.empty()) files.push_back(line);
    }
    return files;
}
}  // namespace

int main(int argc, char **argv) {
    bool record = argc > 1 && std::strcmp(argv[1], "--record") == 0;
    if (argc < 3 || (!record && std::strcmp(argv[1], "--scan") != 0)) {
        std::fprintf(stderr, "usage: %s --scan|--record FILES\n       FILES: names, or -l LISTFILE\n", argv[0]);
        return 10;
    }
    Run run = scanAll(listed(argc, argv), record);
    std::printf("call scan%s: %ld files, %ld bytes, %.3f s, %.1f MB/s, %ld cut, %ld failed\n",
                record ? " with recording" : "ning only", run.files, run.bytes, run.seconds,
                run.seconds > 0 ? run.bytes / run.seconds / 1e6 : 0.0, run.cut, run.failed);
    return 0;
}
