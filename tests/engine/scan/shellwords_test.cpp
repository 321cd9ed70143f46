// shellwords_test.cpp: command lines split as a POSIX shell splits words, and the lines that
// need a shell to mean what they say refused with the reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scan/shellwords.h"

namespace {
using Words = std::vector<std::string>;

TEST(SplitCommandWords, WordsComeOutAsAShellSplitsThem) {
    struct Case {
        std::string line;
        Words words;
    } cases[] = {
        {"cc -c a.c", {"cc", "-c", "a.c"}},
        {"  cc\t-c   a.c  ", {"cc", "-c", "a.c"}},
        {"", {}},
        {" \t ", {}},
        // single quotes keep everything, backslashes and double quotes too
        {"cc -DX='a b'", {"cc", "-DX=a b"}},
        {"cc '\\' '\"' '$HOME' '`x`' '|;&<>()*?[~#'", {"cc", "\\", "\"", "$HOME", "`x`", "|;&<>()*?[~#"}},
        {"cc 'two\nlines'", {"cc", "two\nlines"}},
        // double quotes: a backslash escapes only $ ` \" \\ and newline
        {"cc \"-DMSG=\\\"hi there\\\"\"", {"cc", "-DMSG=\"hi there\""}},
        {"cc \"a\\b\" \"a\\\\b\" \"\\$x\" \"\\`\"", {"cc", "a\\b", "a\\b", "$x", "`"}},
        {"cc \"a\nb\" \"a\\\nb\"", {"cc", "a\nb", "ab"}},
        {"cc \"'\" \"*?[~#|;&<>()\"", {"cc", "'", "*?[~#|;&<>()"}},
        // a backslash outside quotes takes the next character; backslash-newline is removed
        {"cc -DX=\\\"y\\\" a\\ b", {"cc", "-DX=\"y\"", "a b"}},
        {"cc a\\\nb", {"cc", "ab"}},
        {"cc a \\\n b", {"cc", "a", "b"}},
        {"cc \\$HOME \\|x \\;", {"cc", "$HOME", "|x", ";"}},
        // quoted and unquoted parts that touch make one word; empty quotes make an empty word
        {"cc -D'A'\"B\"C 'it'\"'\"'s'", {"cc", "-DABC", "it's"}},
        {"cc '' \"\" x''", {"cc", "", "", "x"}},
        // a $ that no shell expands stays
        {"cc -DX=$ y $/z \"$\" a$", {"cc", "-DX=$", "y", "$/z", "$", "a$"}},
        // characters special only at a word's start, and = after the program
        {"cc -I~ a#b x=y", {"cc", "-I~", "a#b", "x=y"}},
        {"\"A=1\" cc", {"A=1", "cc"}},  // a quoted name is a program, not an assignment
        // newlines at the end close the line
        {"cc a.c\n", {"cc", "a.c"}},
        {"cc a.c \n\n \n", {"cc", "a.c"}},
    };
    for (const Case &c : cases) {
        SplitWords split = SplitCommandWords(c.line);
        EXPECT_EQ(split.error, "") << c.line;
        EXPECT_EQ(split.words, c.words) << c.line;
    }
}

TEST(SplitCommandWords, ALineThatNeedsAShellIsRefusedWithItsReason) {
    struct Case {
        std::string line;
        const char *reason;  // a part of the error
    } cases[] = {
        {"cc 'abc", "single quote that is never closed at character 4"},
        {"cc \"abc", "double quote that is never closed at character 4"},
        {"cc \"a\\\"", "double quote that is never closed"},
        {"cc abc\\", "backslash at the end"},
        {"cc a.c | tee x", "a pipe | at character 8"},
        {"cc a.c && rm x", "&"},
        {"cc a.c & rm x", "&"},
        {"cc a.c; rm x", "a command separator ;"},
        {"cc a.c > out", "a redirection >"},
        {"cc < in", "a redirection <"},
        {"cc a.c 2>&1", "a redirection >"},
        {"(cc a.c)", "a subshell"},
        {"cc `pwd`/a.c", "a command substitution `"},
        {"cc \"`pwd`/a.c\"", "a command substitution `"},
        {"cc $(pwd)/a.c", "a command substitution $("},
        {"cc \"$(pwd)/a.c\"", "a command substitution $("},
        {"cc -I$HOME/include", "a variable $ at character 6"},
        {"cc \"-I$HOME\"", "a variable $"},
        {"cc ${X}", "a parameter expansion ${"},
        {"cc \"${X}\"", "a parameter expansion ${"},
        {"cc $1 $?", "a variable $"},
        {"cc $$", "a variable $"},
        {"cc $@", "a variable $"},
        {"cc *.c", "a file-name pattern"},
        {"cc a?.c", "a file-name pattern"},
        {"cc [ab].c", "a file-name pattern"},
        {"cc ~/a.c", "a home directory ~"},
        {"cc a.c # a comment", "a comment #"},
        {"cc a.c\nrm -rf x", "a newline before more words"},
        {"CCACHE_DISABLE=1 cc a.c", "a variable assignment before the program"},
        {"X= cc a.c", "a variable assignment before the program"},
        {std::string("cc a\0b", 6), "a NUL byte"},
        {std::string("cc 'a\0b'", 8), "a NUL byte"},
        {std::string("cc \"a\0b\"", 8), "a NUL byte"},
        {std::string("cc a\\\0", 6), "a NUL byte"},
    };
    for (const Case &c : cases) {
        SplitWords split = SplitCommandWords(c.line);
        EXPECT_NE(split.error.find(c.reason), std::string::npos) << c.line << " gave: " << split.error;
        EXPECT_TRUE(split.words.empty()) << c.line;
    }
}

// A command of a real build: a long line with quoted definitions splits into its words.
TEST(SplitCommandWords, ACompileCommandAsCMakeWritesIt) {
    SplitWords split = SplitCommandWords(
        "/usr/bin/cc -DHAVE_CONFIG_H \"-DPACKAGE_STRING=\\\"demo 1.0\\\"\" -I/src/my\\ project/include "
        "-O2 -g -o CMakeFiles/demo.dir/src/main.c.o -c '/src/my project/src/main.c'");
    ASSERT_EQ(split.error, "");
    Words expected = {"/usr/bin/cc", "-DHAVE_CONFIG_H", "-DPACKAGE_STRING=\"demo 1.0\"", "-I/src/my project/include",
                      "-O2", "-g", "-o", "CMakeFiles/demo.dir/src/main.c.o", "-c", "/src/my project/src/main.c"};
    EXPECT_EQ(split.words, expected);
}
}  // namespace
