// viewcheck.cpp: running the JSON Schema validator and Graphviz on the views' files.
#include "tests/support/viewcheck.h"

#include <filesystem>

#include "tests/support/process.h"
#include "tests/support/test_support.h"

namespace testsupport {

namespace {
// Runs argv in a scratch directory of its own; "" when it ends with 0, else its messages.
std::string problems(const std::vector<std::string> &argv) {
    std::string dir = makeTempDir("ramulet-viewcheck");
    RunOptions options;
    options.keepOutput = true;
    ProgramRun run = runProgram(argv, dir, options);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    if (run.status == 0) return "";
    return "status " + std::to_string(run.status) + ": " + run.out + run.err;
}

std::string absolute(const std::string &file) { return std::filesystem::absolute(file).string(); }
}  // namespace

std::string SchemaErrors(const std::string &jsonFile) {
    return problems({"/usr/bin/python3", RAMULET_JSON_VALIDATOR, RAMULET_JSON_SCHEMA, absolute(jsonFile)});
}

std::string DotErrors(const std::string &dotFile) {
    // The file twice: dot frees the first graph's layout before it lays out the second, which
    // is where a layout that went wrong in dot's memory shows (a block freed twice ends dot);
    // a run of one graph ends before it frees anything.
    return problems({"/usr/bin/dot", "-Tsvg", "-o", "/dev/null", absolute(dotFile), absolute(dotFile)});
}

bool PngSize(const std::string &file, unsigned *width, unsigned *height) {
    std::string bytes = readFile(file);
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return false;
    auto number = [&](size_t at) {
        unsigned n = 0;
        for (size_t i = 0; i < 4; ++i) n = n << 8 | static_cast<unsigned char>(bytes[at + i]);
        return n;
    };
    *width = number(16);
    *height = number(20);
    return true;
}

}  // namespace testsupport
