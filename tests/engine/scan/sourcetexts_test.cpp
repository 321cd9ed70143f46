// sourcetexts_test.cpp: the texts a build keeps for the profile run: given back only while the
// file is the one they were read from, never when it was rewritten, replaced or changed while
// it was read, and never beyond their bound.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/scan/sourcetexts.h"
#include "platform/dos.h"
#include "tests/support/test_support.h"

namespace {
namespace fs = std::filesystem;

// The kept texts outlive a single test, so both ends of the fixture forget them; otherwise a text
// kept by one test could count towards the bound or answer a lookup in the next.
class SourceTexts : public ::testing::Test {
public:  // the cases below change the file through the fixture
    void SetUp() override {
        ForgetSourceTexts();
        dir = testsupport::makeTempDir("ramulet-sourcetexts");
        ASSERT_FALSE(dir.empty());
        path = dir + "/a.c";
    }
    void TearDown() override {
        ForgetSourceTexts();
        fs::remove_all(dir);
    }
    void write(const std::string &file, const std::string &text) { std::ofstream(file, std::ios::binary) << text; }
    // The file written, read and kept as the build keeps it.
    void keep(const std::string &text) {
        write(path, text);
        // The facts are taken once, after the write, and passed as both the before and the after
        // of the read: this stands for a read during which nothing touched the file.
        FileFacts facts = ExamineFile(path.c_str());
        KeepSourceText(path, text, facts, facts);
    }
    std::string dir, path;
};

TEST_F(SourceTexts, GivenBackOnlyWhileTheFileIsUnchanged) {
    const std::string text = "int f(void) { return g(); }\n";
    struct Case {
        const char *what;
        std::function<void(SourceTexts &)> change;
        bool given;
    } cases[] = {
        {"unchanged", [](SourceTexts &) {}, true},
        {"rewritten longer", [](SourceTexts &t) { t.write(t.path, "int f(void) { return h() + 1; }\n"); }, false},
        {"rewritten at the same size, later",
         [](SourceTexts &t) {
             // Only g becomes h, so both texts have 28 bytes and the size cannot tell them apart;
             // the difference has to show in the file's times.
             t.write(t.path, "int f(void) { return h(); }\n");
             // UTIME_OMIT leaves the access time alone and the second entry sets the modification
             // time outright, so the case does not hang on how finely the file system's clock
             // ticks between two quick writes.
             struct timespec times[2] = {{0, UTIME_OMIT}, {4102444800, 0}};  // a time it never had
             utimensat(AT_FDCWD, t.path.c_str(), times, 0);
         },
         false},
        {"replaced by another file",
         [](SourceTexts &t) {
             std::string other = t.dir + "/b.c";
             // The other file holds the very same bytes, so neither size nor content gives the
             // replacement away.
             t.write(other, "int f(void) { return g(); }\n");
             std::rename(other.c_str(), t.path.c_str());
         },
         false},
        {"removed", [](SourceTexts &t) { fs::remove(t.path); }, false},
        {"forgotten", [](SourceTexts &) { ForgetSourceTexts(); }, false},
    };
    for (const Case &c : cases) {
        // Each case starts from nothing kept and a freshly written file, which also brings the
        // file back after the case that removed it.
        ForgetSourceTexts();
        keep(text);
        c.change(*this);
        auto kept = SourceText(path);
        EXPECT_EQ(kept != nullptr, c.given) << c.what;
        if (kept && c.given) {
            EXPECT_EQ(*kept, text) << c.what;
        }
        // Declared before the stream and still in scope at fclose, so the text it holds lasts as
        // long as the reading does.
        std::shared_ptr<const std::string> held;
        FILE *in = OpenSourceText(path, held);
        EXPECT_EQ(in != nullptr, c.given) << c.what;
        if (in) {
            // The zeroed 64 bytes exceed the 28 of the text, so a zero follows what was read and
            // std::string(got) ends there.
            char got[64] = {};
            EXPECT_EQ(std::fread(got, 1, sizeof got, in), text.size()) << c.what;
            EXPECT_EQ(std::string(got), text) << c.what;
            std::fclose(in);
        }
    }
}

TEST_F(SourceTexts, NotKeptWhenTheReadCannotVouchForIt) {
    write(path, "int f(void);\n");
    FileFacts facts = ExamineFile(path.c_str());
    FileFacts changed = facts;
    // A modification time moved by one is the only difference between the two sets of facts, so it
    // alone must be enough to refuse the text.
    changed.modified += 1;
    // The file has 13 bytes: the two-line text has 26 and the empty one 0, so these rows disagree
    // with facts that are themselves unchanged.
    struct Case {
        const char *what;
        std::string text;
        FileFacts before, after;
    } cases[] = {
        {"changed while it was read", "int f(void);\n", facts, changed},
        {"a text of another size than the file", "int f(void);\nint g(void);\n", facts, facts},
        {"empty", "", facts, facts},
        {"no file", "int f(void);\n", FileFacts{}, FileFacts{}},
    };
    for (const Case &c : cases) {
        ForgetSourceTexts();
        KeepSourceText(path, c.text, c.before, c.after);
        EXPECT_EQ(SourceText(path), nullptr) << c.what;
    }
}

TEST_F(SourceTexts, NoMoreThanTheirBoundIsKept) {
    // One text of half the bound plus one byte fits, while two of them come to at least one byte
    // more than the bound.
    std::string big(SOURCE_TEXTS_MAX / 2 + 1, 'x');
    keep(big);
    ASSERT_NE(SourceText(path), nullptr);
    std::string second = dir + "/b.c";
    write(second, big);
    // The second file comes with true facts of its own, which leaves the bound as the only ground
    // for turning it down.
    FileFacts facts = ExamineFile(second.c_str());
    KeepSourceText(second, big, facts, facts);
    EXPECT_EQ(SourceText(second), nullptr);  // the two would pass the bound: the first stays alone
    EXPECT_NE(SourceText(path), nullptr);
}
}  // namespace
