// agreement_calls.cpp: helper of bench/agreement: the calls each rule set finds.
// agreement_calls classic|modern LISTFILE DEFSFILE   reads the definitions ("FILE<TAB>NAME"
// lines, as agreement_defs prints them) into the program model, runs the call scan over the
// files of LISTFILE and prints "CALLER<TAB>CALLEE" once per pair, "&<TAB>REFERRER<TAB>NAME" once
// per reference from a body to a defined function, then a line "# call scan ..."
// with the bytes scanned, the time and the MB/s of the call scan.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/RMStructs.h"
#include "engine/model/funcfile.h"
#include "engine/model/locations.h"
#include "engine/scan/builder.h"
#include "engine/scan/callscan.h"
#include "engine/scan/modernscan.h"

namespace {
char scannerOutput[] = "T:agreement.out";
}
const bool scannerOutputSet = (TTScannerOutput = scannerOutput, true);

namespace {
using Clock = std::chrono::steady_clock;

// The defined-functions file of the definitions: one block a module, in list order.
bool writeFunctionFile(const char *list, const char *defs, const std::string &funcs, long *bytes) {
    std::map<std::string, std::vector<std::string>> names;
    std::ifstream d(defs);
    for (std::string line; std::getline(d, line);)
        if (size_t tab = line.find('\t'); tab != std::string::npos) names[line.substr(0, tab)].push_back(line.substr(tab + 1));
    FILE *out = std::fopen(funcs.c_str(), "w");
    if (!out) return false;
    std::ifstream l(list);
    *bytes = 0;
    for (std::string path; std::getline(l, path);) {
        if (path.empty()) continue;
        if (FILE *f = std::fopen(path.c_str(), "r")) {
            std::fseek(f, 0, SEEK_END);
            *bytes += std::ftell(f);
            std::fclose(f);
        }
        std::fprintf(out, "\n%s:", path.c_str());
        for (const std::string &n : names[path]) std::fprintf(out, "\n%s", n.c_str());
        std::fputs(";\n", out);
    }
    return std::fclose(out) == 0;
}
}  // namespace

int main(int argc, char **argv) {
    if (argc != 4 || !crules::ParseRuleSet(argv[1], &CRules)) {
        std::fprintf(stderr, "usage: agreement_calls classic|modern LISTFILE DEFSFILE\n");
        return 2;
    }
    std::string funcs = std::string(argv[2]) + ".funcs";
    long bytes = 0;
    if (!writeFunctionFile(argv[2], argv[3], funcs, &bytes)) return 1;
    std::freopen("/dev/null", "w", stderr);  // the scan's trace
    ReadInDefinedFuncs(funcs.data());
    std::remove(funcs.c_str());
    auto start = Clock::now();
    LONG result = CallScan(argv[2]);
    double s = std::chrono::duration<double>(Clock::now() - start).count();
    std::set<std::pair<std::string, std::string>> pairs;
    for (const Module &m : Modules)
        for (const Function *f = m.deffncs; f; f = f->next)
            for (const Function *c = f->calls; c; c = c->next) pairs.insert({f->name, c->name});
    for (const auto &[caller, callee] : pairs) std::printf("%s\t%s\n", caller.c_str(), callee.c_str());
    std::set<std::pair<std::string, std::string>> references;  // inside bodies
    for (const ReferenceSite &r : Locations.references)
        if (!r.referrer.empty()) references.insert({r.referrer, r.referenced});
    for (const auto &[referrer, referenced] : references) std::printf("&\t%s\t%s\n", referrer.c_str(), referenced.c_str());
    std::printf("# call scan, %s: %ld bytes %.3f s %.1f MB/s (result %d)\n", argv[1], bytes, s, bytes / s / 1e6,
                 static_cast<int>(result));
    return 0;
}
