// realcode_test.cpp: build and profile a real project of the corpus end to end: its first 100
// C files, with the report checked for its sections. Skipped when the corpus is absent.
#include <algorithm>
#include <filesystem>

#include "engine/report/pagesettings.h"
#include "platform/headless.h"
#include "tests/golden/golden_fixture.h"

namespace {
std::vector<std::string> firstSources(const std::string &project, size_t count) {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto &e : std::filesystem::directory_iterator(project, ec))
        if (e.path().extension() == ".c") files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    if (files.size() > count) files.resize(count);
    return files;
}

// The first function name of the built defined-functions file: a defined target.
std::string firstDefined(const std::string &funcs) {
    size_t at = funcs.find(":\n");
    if (at == std::string::npos) return "";
    size_t end = funcs.find_first_of(";\n", at + 2);
    return funcs.substr(at + 2, end - at - 2);
}

size_t count(const std::string &text, const std::string &what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}
}  // namespace

TEST_F(GoldenTest, RealProjectEndToEnd) {
    const std::string project = std::string(CORPUS_DIR) + "/glibc/stdio-common";
    std::vector<std::string> sources = firstSources(project, 100);
    if (sources.size() < 100) GTEST_SKIP() << "no corpus at " << CORPUS_DIR << " (bench/corpus.sh makes it)";

    ASSERT_EQ(build(sources), 0);
    EXPECT_TRUE(requesters().empty()) << requesters()[0].body;  // the profile keeps only its own
    std::string funcs = readFile("funcs.txt");
    EXPECT_EQ(count(funcs, "\n" + project + "/"), 100u);  // one block a file
    std::string target = firstDefined(funcs);
    ASSERT_FALSE(target.empty());

    ASSERT_EQ(profile("real", DefPageLength, DefPageWidth, DefRightMargin, DefLeftMargin, FALSE, target), 0);
    EXPECT_EQ(statsResult, 0);
    EXPECT_TRUE(Headless().requesters.empty()) << Headless().requesters[0].body;
    EXPECT_EQ(report.find("\f"), report.find("\f     RAMULET"));  // every page starts with its header
    EXPECT_NE(report.find("| " + target.substr(0, 17)), std::string::npos);  // the target's box
    EXPECT_NE(report.find("Module stat's \"Path = " + project + "/\":"), std::string::npos);
    EXPECT_NE(report.find("lines for 100 modules\n"), std::string::npos);
    EXPECT_NE(report.find("Function index \"Path = " + project + "/\":"), std::string::npos);
    EXPECT_NE(report.find("Un-used function list :"), std::string::npos);
    EXPECT_NE(report.find("(LIBRARY)"), std::string::npos);
    EXPECT_EQ(report.back(), '\f');
}
