// target_defscan.cpp: fuzz target of RMDefScanner's definition scanner on one source file,
// under the classic rules or (inputs of odd length) the modern ones, which never give 2.
// Checks the output format: one C identifier a line, at most 511 characters. (A keyword can
// appear: the keyword test sees the token with its asterisks, so "*sizeof(x)" is a name.)
#include <cstring>
#include <string>

#include "defscan/DefScanner.h"
#include "tests/fuzz/targets/support.h"
#include "tests/fuzz/targets/targets.h"

namespace {
constexpr const char *NAME = "defscan";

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
}  // namespace

int FuzzDefScan(const uint8_t *data, size_t size) {
    static const std::string source = fuzz::ScratchPath("source.c");
    static const std::string output = fuzz::ScratchPath("names.out");
    if (!fuzz::WriteFile(source, data, size)) return 0;
    int result;
    {
        fuzz::QuietStderr quiet;
        std::string in = source, out = output;  // the program trims its arguments in place
        char program[] = "RMDefScanner", option[] = "--rules", modern[] = "modern";
        char *classicArgs[] = {program, in.data(), out.data(), nullptr};
        char *modernArgs[] = {program, option, modern, in.data(), out.data(), nullptr};
        result = size % 2 ? DefScanMain(5, modernArgs) : DefScanMain(3, classicArgs);
    }
    fuzz::Check(result == 0 || (result == DEFSCAN_OVERFLOW && size % 2 == 0), NAME, "result neither 0 nor 2");
    checkOutput(fuzz::ReadFile(output));
    return 0;
}
