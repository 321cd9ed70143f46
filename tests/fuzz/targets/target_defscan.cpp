// target_defscan.cpp: fuzz target of RMDefScanner's definition scanner on one source, read
// from memory, under the classic rules or (inputs of odd length) the modern ones, which never
// give 2. Checks the output format: one C identifier a line, at most 511 characters. (A keyword
// can appear: the keyword test sees the token with its asterisks, so "*sizeof(x)" is a name.)
// On a sampled share of the inputs the scan also runs as the program (DefScanMain on files) and
// as the build runs it inside Ramulet (DefScanInProcess): the same names and result; and the
// input stretched past the classic scanner's 16384-byte buffer is scanned too.
#include <cstring>
#include <string>

#include "defscan/DefScanner.h"
#include "tests/fuzz/targets/support.h"
#include "tests/fuzz/targets/targets.h"

namespace {
constexpr const char *NAME = "defscan";
constexpr size_t BUFFER = 16384;  // the classic scanner's input buffer
constexpr uint64_t PROGRAM_SHARE = 32, STRETCH_SHARE = 64;

bool identifierLine(const std::string &line) {
    if (line.empty() || line.size() > NAME_BUFFER - 1) return false;
    if (line[0] >= '0' && line[0] <= '9') return false;
    for (char c : line)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

void checkOutput(const std::string &out) {
    fuzz::Check(out.empty() || out.back() == '\n', NAME, "output does not end with a newline");
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        fuzz::Check(identifierLine(out.substr(start, end - start)), NAME, "output line is no name");
        start = end + 1;
    }
}

struct Scan {
    int result;
    std::string names;
};

Scan inMemory(const uint8_t *data, size_t size, bool modern) {
    fuzz::File in = fuzz::ReadFrom(data, size);
    fuzz::MemoryOutput out;
    fuzz::QuietStderr quiet;
    int result = modern ? DefScanModernStream(in.get(), out.stream()) : DefScanStream(in.get(), out.stream(), "source.c");
    return {result, out.Text()};
}

void checkScan(const Scan &scan, bool modern) {
    fuzz::Check(scan.result == 0 || (scan.result == DEFSCAN_OVERFLOW && !modern), NAME, "result neither 0 nor 2");
    checkOutput(scan.names);
}

// The program on files, and the build's run of it in this process: what the stream gave.
void asTheProgram(const uint8_t *data, size_t size, bool modern, const Scan &scan) {
    static const std::string source = fuzz::ScratchPath("source.c");
    static const std::string output = fuzz::ScratchPath("names.out");
    if (!fuzz::WriteFile(source, data, size)) return;
    int result;
    {
        fuzz::QuietStderr quiet;
        std::string in = source, out = output;  // the program trims its arguments in place
        char program[] = "RMDefScanner", option[] = "--rules", rules[] = "modern";
        char *classicArgs[] = {program, in.data(), out.data(), nullptr};
        char *modernArgs[] = {program, option, rules, in.data(), out.data(), nullptr};
        result = modern ? DefScanMain(5, modernArgs) : DefScanMain(3, classicArgs);
    }
    fuzz::Check(result == scan.result && fuzz::ReadFile(output) == scan.names, NAME,
                "the program gives other names than the scan of the stream");
    DefScanRun run;
    if (DefScanInProcess(source.c_str(), modern ? crules::RuleSet::Modern : crules::RuleSet::Classic, nullptr, run))
        fuzz::Check(run.status == scan.result && run.output == scan.names, NAME,
                    "the in-process run gives other names than the scan of the stream");
}
}  // namespace

int FuzzDefScan(const uint8_t *data, size_t size) {
    bool modern = size % 2;
    Scan scan = inMemory(data, size, modern);
    checkScan(scan, modern);
    if (fuzz::Sampled(data, size, PROGRAM_SHARE)) asTheProgram(data, size, modern, scan);
    if (!modern && size > 0 && fuzz::Sampled(data, size, STRETCH_SHARE, 1)) {
        std::string longer = fuzz::Stretched(data, size, BUFFER + 1);
        checkScan(inMemory(reinterpret_cast<const uint8_t *>(longer.data()), longer.size(), false), false);
    }
    return 0;
}
