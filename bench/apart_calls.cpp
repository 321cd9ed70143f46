// apart_calls.cpp: helper of bench/agreement: what the modern rules tell apart from calls.
// apart_calls LISTFILE [-I DIR]...   reads the files of LISTFILE with the recogniser and prints
// one line: the calls of names the files define (project calls), the other calls (library
// calls), how many of those the macro table of the files and their headers (found beside the
// including file and through the -I directories) holds, the indirect calls (through members;
// through names the files declare as pointers), and the files and macros of the table.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "defscan/crules.h"
#include "engine/scan/macros.h"

namespace {
struct Call {
    std::string name;
    bool indirect;
};

class Collector : public crules::Listener {
public:
    void Definition(std::string_view name, LONG, bool) override { defined.emplace(name); }
    void Call(std::string_view name, LONG, std::string_view) override { calls.push_back({std::string(name), false}); }
    void IndirectCall(std::string_view name, LONG, std::string_view) override { calls.push_back({std::string(name), true}); }
    std::unordered_set<std::string> defined;
    std::vector<::Call> calls;
};
}  // namespace

int main(int argc, char **argv) {
    if (argc < 2 || (argc % 2) != 0) {
        std::fprintf(stderr, "usage: apart_calls LISTFILE [-I DIR]...\n");
        return 2;
    }
    std::vector<std::string> files;
    std::ifstream list(argv[1]);
    for (std::string line; std::getline(list, line);)
        if (!line.empty()) files.push_back(line);
    MacroSearch search;
    for (int i = 2; i + 1 < argc; i += 2)
        if (std::strcmp(argv[i], "-I") == 0) search.includeDirs.emplace_back(argv[i + 1]);
    Collector collector;
    for (const std::string &name : files)
        if (FILE *in = std::fopen(name.c_str(), "r")) {
            crules::Recognise(in, collector, {.quiet = true});
            std::fclose(in);
        }
    MacroTable macros = ReadMacros(files, search);
    long project = 0, library = 0, macroUses = 0, indirect = 0;
    for (const Call &c : collector.calls) {
        if (c.indirect) ++indirect;
        else if (collector.defined.count(c.name)) ++project;
        else if (++library && macros.Has(c.name)) ++macroUses;
    }
    std::printf("%ld project calls, %ld library calls of which %ld macro uses (%.1f%%), %ld indirect; %zu files, %zu macros\n",
                project, library, macroUses, library ? 100.0 * macroUses / library : 0.0, indirect, macros.read.size(),
                macros.Size());
    return 0;
}
