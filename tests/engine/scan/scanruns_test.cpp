// scanruns_test.cpp: the shares of the build side by side: which neighbouring files one run of
// the shipped scanner takes (their sizes against the jobs), and each file's outcome then, the
// same as that of a run of its own.
#include <map>

#include "engine/scan/scanruns.h"
#include "tests/engine/scan/scan_fixture.h"

namespace {
struct Listed {
    long long bytes;
    bool refused;  // its command is not composed: its turn takes it
    bool missing;  // no such source: its run fails
};

class SharesTest : public ScanTest {
protected:
    // The scans of files listed so, under jobs: the list positions of every run of several
    // files, in list order; every file's outcome is checked against a run of its own.
    std::vector<std::vector<size_t>> shares(const std::vector<Listed> &listed, LONG jobs) {
        std::vector<std::string> sources;
        std::map<std::string, size_t> position;
        ++list_;  // every list in files of its own: a missing file is missing
        for (size_t i = 0; i < listed.size(); ++i) {
            std::string name = "l" + std::to_string(list_) + "f" + std::to_string(i);
            sources.push_back(listed[i].missing ? path(name + ".c") : writeFile(name + ".c", "int " + name + "(void)\n{\n}\n"));
            position[sources.back()] = i;
        }
        auto compose = [&](CONST_STRPTR source, CONST_STRPTR output, std::string &line, long long &bytes) {
            const Listed &l = listed[position.at(source)];
            bytes = l.bytes;
            line = CommandLineOf({SCANNER_PATH, source, output});
            return !l.refused;
        };
        std::vector<std::vector<size_t>> runs;
        auto composeShare = [&](const std::vector<const ParallelScans::File *> &files, const std::string &output) {
            std::vector<std::string> words{SCANNER_PATH, "--into", output};
            runs.emplace_back();
            for (const ParallelScans::File *f : files) {
                words.push_back(f->source);
                runs.back().push_back(position.at(f->source));
            }
            return CommandLineOf(words);
        };
        ParallelScans scans(sources, compose, jobs, composeShare);
        for (size_t i = 0; i < listed.size(); ++i)
            expectItsOwnRun(scans.Wait(i), listed[i], "l" + std::to_string(list_) + "f" + std::to_string(i));
        return runs;
    }
    static void expectItsOwnRun(const ParallelScans::File &f, const Listed &l, const std::string &name) {
        SCOPED_TRACE(f.source);
        if (l.refused) return;  // never run here
        EXPECT_EQ(f.outcome.rc, l.missing ? ERROR_OBJECT_NOT_FOUND : 0);
        EXPECT_EQ(f.outcome.names, l.missing ? std::vector<std::string>{} : std::vector<std::string>{name});
        EXPECT_EQ(f.outcome.errors, l.missing ? "Could NOT open " + f.source + " for reading!" : "");
    }
    int list_ = 0;
};

std::vector<Listed> sized(std::vector<long long> bytes) {
    std::vector<Listed> listed;
    for (long long b : bytes) listed.push_back({b, false, false});
    return listed;
}
}  // namespace

// A share closes once it holds a job's part of the list's bytes (the total over the jobs, up),
// or 65536 bytes when that is less; a refused file stands alone, and so does a file between
// it and a share that closed; a file alone runs as a run of its own.
TEST_F(SharesTest, NeighbouringFilesGoToOneRunByTheirBytes) {
    std::vector<Listed> refusedThird = sized({1000, 1000, 1000, 1000, 1000});
    refusedThird[2].refused = true;
    std::vector<Listed> refusedSecond = sized({1000, 1000, 1000, 1000, 1000});
    refusedSecond[1].refused = true;
    std::vector<Listed> missingMiddle = sized({40000, 40000, 40000, 40000, 10000});
    missingMiddle[1].missing = true;
    const struct {
        const char *why;
        std::vector<Listed> listed;
        LONG jobs;
        std::vector<std::vector<size_t>> runs;
    } cases[] = {
        // 170000 bytes over 2 jobs: 85000 a share, passed with the third file
        {"two parts", sized({40000, 40000, 40000, 40000, 10000}), 2, {{0, 1, 2}, {3, 4}}},
        {"less than the least share", sized({1000, 1000, 1000, 1000, 1000}), 4, {{0, 1, 2, 3, 4}}},
        {"a part a file", sized({100000, 100000, 100000}), 3, {}},
        {"a part a file, jobs to spare", sized({100000, 100000, 100000}), 8, {}},
        {"the least share of 65536 bytes", sized({30000, 30000, 30000, 30000, 30000}), 8, {{0, 1, 2}, {3, 4}}},
        {"refused in the middle", refusedThird, 2, {{0, 1}, {3, 4}}},
        {"one before a refused", refusedSecond, 2, {{2, 3, 4}}},
        {"missing in a share", missingMiddle, 2, {{0, 1, 2}, {3, 4}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(shares(c.listed, c.jobs), c.runs);
    }
}

// One run takes at most 128 files, however small they are.
TEST_F(SharesTest, ARunTakesAtMost128Files) {
    std::vector<std::vector<size_t>> runs = shares(sized(std::vector<long long>(130, 10)), 2);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].size(), 128u);
    EXPECT_EQ(runs[0].front(), 0u);
    EXPECT_EQ(runs[1], (std::vector<size_t>{128, 129}));
}
