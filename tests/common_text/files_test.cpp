// files_test.cpp: the line reader and the file opener of both libraries.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "GlobalObjects/StringFuncs.h"
#include "tests/support/test_support.h"

namespace fs = std::filesystem;

namespace {
// Runs FGetS and OpenFile on real streams and files and compares what comes back. The FGetS tests
// get their input from textFile, which writes the bytes to a temporary stream and rewinds it so
// that reading starts at the first byte; closing the stream is left to the test. The OpenFile
// tests share a fixture that supplies a scratch directory.
FILE *textFile(const std::string &text) {
    FILE *f = std::tmpfile();
    std::fwrite(text.data(), 1, text.size(), f);
    std::rewind(f);
    return f;
}

TEST(FGetS, LinesWithoutTheirNewline) {
    FILE *f = textFile("first\n\nlast");
    std::array<char, 512> line{};
    EXPECT_EQ(FGetS(line.data(), 512, f), line.data());
    EXPECT_STREQ(line.data(), "first");
    EXPECT_STREQ(FGetS(line.data(), 512, f), "");
    EXPECT_STREQ(FGetS(line.data(), 512, f), "last");  // the last line has no newline
    EXPECT_EQ(FGetS(line.data(), 512, f), nullptr);
    std::fclose(f);
}

// A line longer than size - 1 arrives in pieces; only the piece that ends it loses the newline.
TEST(FGetS, LongLinesInPieces) {
    FILE *f = textFile("abcdefgh\nxy\r\n");
    std::array<char, 8> piece;
    piece.fill('#');
    // With size 4 a call stores at most three characters and a terminator: abcdefgh comes as abc,
    // def and gh, and the last piece still has room to take in its newline and drop it.
    EXPECT_STREQ(FGetS(piece.data(), 4, f), "abc");
    EXPECT_EQ(piece[4], '#');  // never more than size bytes
    EXPECT_STREQ(FGetS(piece.data(), 4, f), "def");
    EXPECT_STREQ(FGetS(piece.data(), 4, f), "gh");
    EXPECT_STREQ(FGetS(piece.data(), 4, f), "xy\r");  // a carriage return stays
    // The characters x, y and carriage return filled the last piece, so the newline was left for a
    // call of its own. An empty text is therefore not the end of the file; nullptr is.
    EXPECT_STREQ(FGetS(piece.data(), 4, f), "");     // the newline that ends the line
    EXPECT_EQ(FGetS(piece.data(), 4, f), nullptr);
    std::fclose(f);
}

TEST(FGetS, BinaryBytesAndBadArguments) {
    // The explicit length keeps the zero byte, at which a plain literal would end.
    FILE *f = textFile(std::string("a\0b\n", 4));
    std::array<char, 16> line{};
    ASSERT_NE(FGetS(line.data(), 16, f), nullptr);
    EXPECT_EQ(std::string(line.data(), 3), std::string("a\0b", 3));
    EXPECT_EQ(FGetS(nullptr, 16, f), nullptr);
    EXPECT_EQ(FGetS(line.data(), 16, nullptr), nullptr);
    std::fclose(f);
}

class OpenFileTest : public testing::Test {
protected:
    testsupport::TempDir scratch{"ramulet-common-text"};
    // Must stay below scratch: members are initialised in order of declaration, and this one reads
    // scratch.
    fs::path dir{scratch.path()};
};

TEST_F(OpenFileTest, TrimsTheCallersName) {
    std::string path = (dir / "a.c").string();
    std::ofstream(path) << "x";
    std::array<char, 512> name{};
    std::string padded = "  " + path + "  ";
    std::strcpy(name.data(), padded.c_str());
    FILE *f = OpenFile(name.data(), "r");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(std::fgetc(f), 'x');
    std::fclose(f);
    // The open worked with the leading blanks still in the buffer, so they are skipped, not
    // removed. The trailing ones are cut in the caller's own array, which must be writable.
    EXPECT_EQ(std::string(name.data()), "  " + path);  // leading blanks stay, trailing go
}

TEST_F(OpenFileTest, RefusesEmptyNamesAndModes) {
    std::array<char, 16> empty{};
    std::array<char, 16> name{"x"};
    EXPECT_EQ(OpenFile(nullptr, "r"), nullptr);
    EXPECT_EQ(OpenFile(empty.data(), "r"), nullptr);
    EXPECT_EQ(OpenFile(name.data(), nullptr), nullptr);
    EXPECT_EQ(OpenFile(name.data(), ""), nullptr);
    // The name "x" is usable, so the mode alone caused the refusals, and no file may have been
    // created.
    EXPECT_FALSE(fs::exists("x"));
}

TEST_F(OpenFileTest, ModesAsFopen) {
    std::string path = (dir / "new.txt").string();
    std::array<char, 512> name{};
    std::strcpy(name.data(), path.c_str());
    EXPECT_EQ(OpenFile(name.data(), "r"), nullptr);  // absent
    FILE *f = OpenFile(name.data(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("line\n", f);
    // Closing flushes the line, so that the stream opened next can read it.
    std::fclose(f);
    f = OpenFile(name.data(), "r");
    ASSERT_NE(f, nullptr);
    std::array<char, 16> line{};
    EXPECT_STREQ(FGetS(line.data(), 16, f), "line");
    std::fclose(f);
}
}  // namespace
