// cppcommand_test.cpp: a compile command made a preprocessing one (nothing compiled, no file
// written, -E added), and the --cpp command with the -I, -D and -U the user gave.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scan/cppcommand.h"

namespace {
using Words = std::vector<std::string>;

TEST(EntryPreprocessCommand, CompilingAndWritingOptionsGoAndMinusEComesLast) {
    struct Case {
        Words arguments, words;
    } cases[] = {
        {{"cc", "-c", "a.c", "-o", "a.o"}, {"cc", "a.c", "-E"}},
        {{"cc", "-oa.o", "-c", "a.c"}, {"cc", "a.c", "-E"}},
        {{"cc", "a.c", "--output=a.o", "--output", "b.o"}, {"cc", "a.c", "-E"}},
        {{"gcc", "-MD", "-MF", "a.d", "-MT", "a.o", "-MQ", "$(x)", "-M", "-MM", "-MMD", "-MG", "-MP", "a.c"},
         {"gcc", "a.c", "-E"}},
        {{"cc", "-MFa.d", "-MTa.o", "-MQa.o", "-c", "a.c"}, {"cc", "a.c", "-E"}},
        {{"clang", "-MJ", "a.json", "-MJb.json", "-c", "a.c"}, {"clang", "a.c", "-E"}},
        {{"cc", "-save-temps", "-save-temps=obj", "--save-temps", "a.c"}, {"cc", "a.c", "-E"}},
        // the kernel's build writes its dependency file through -Wp
        {{"gcc", "-Wp,-MMD,kernel/.fork.o.d", "-nostdinc", "-c", "-o", "kernel/fork.o", "kernel/fork.c"},
         {"gcc", "-nostdinc", "kernel/fork.c", "-E"}},
        {{"cc", "-Wp,-DX,-MD,a.d,-MP,-UY", "a.c"}, {"cc", "-Wp,-DX,-UY", "a.c", "-E"}},
        {{"cc", "-Wp,-MFa.d", "-Wp,-C", "a.c"}, {"cc", "-Wp,-C", "a.c", "-E"}},
        {{"cc", "-Xpreprocessor", "-MD", "-Xpreprocessor", "a.d", "-Xpreprocessor", "-DY", "a.c"},
         {"cc", "-Xpreprocessor", "-DY", "a.c", "-E"}},
        // what decides the preprocessing stays as it was, in its order
        {{"cc", "-I", "inc", "-Iother", "-D", "X=1", "-UY", "-include", "cfg.h", "-std=c99", "-O2", "-E", "a.c"},
         {"cc", "-I", "inc", "-Iother", "-D", "X=1", "-UY", "-include", "cfg.h", "-std=c99", "-O2", "-E", "a.c", "-E"}},
        {{"ccache", "cc", "-c", "a.c"}, {"ccache", "cc", "a.c", "-E"}},
        // the value of an option is the next word, whatever it looks like
        {{"cc", "-D", "-o", "-Xlinker", "-o", "-Xlinker", "prog", "-include", "-c", "-c", "a.c"},
         {"cc", "-D", "-o", "-Xlinker", "-o", "-Xlinker", "prog", "-include", "-c", "a.c", "-E"}},
        {{"clang", "-c", "--", "a.c"}, {"clang", "-E", "--", "a.c"}},
        // an option that lacks its argument at the end goes alone
        {{"cc", "a.c", "-o"}, {"cc", "a.c", "-E"}},
        {{"cc", "a.c", "-MF"}, {"cc", "a.c", "-E"}},
        {{"cc"}, {"cc", "-E"}},
    };
    for (const Case &c : cases) {
        CompileEntry entry;
        entry.directory = "/p/build";
        entry.file = "a.c";
        entry.path = "/p/build/a.c";
        entry.arguments = c.arguments;
        PreprocessCommand command = EntryPreprocessCommand(entry);
        EXPECT_EQ(command.words, c.words) << c.arguments.size() << " words from " << c.arguments[0];
        EXPECT_EQ(command.directory, "/p/build");
        EXPECT_EQ(command.source, "/p/build/a.c");
    }
}

TEST(CppCommand, TheDefaultIsCcMinusEAndTheUsersOptionsFollowInOrder) {
    CppCommand cpp = MakeCppCommand("");
    ASSERT_EQ(cpp.error, "");
    EXPECT_EQ(cpp.words, (Words{"cc", "-E"}));
    AddCppOption(cpp, 'I', "my include");
    AddCppOption(cpp, 'D', "DEBUG=1");
    AddCppOption(cpp, 'U', "NDEBUG");
    AddCppOption(cpp, 'I', "-odd");
    PreprocessCommand command = SourcePreprocessCommand(cpp, "src/a.c");
    EXPECT_EQ(command.words,
              (Words{"cc", "-E", "-I", "my include", "-D", "DEBUG=1", "-U", "NDEBUG", "-I", "-odd", "src/a.c"}));
    EXPECT_EQ(command.directory, "");  // the current one
    EXPECT_EQ(command.source, "src/a.c");
    // a source that starts with '-' is never read as an option
    EXPECT_EQ(SourcePreprocessCommand(cpp, "-o.c").words.back(), "./-o.c");
}

TEST(CppCommand, TheCommandIsSplitAsACompileCommandIs) {
    struct Case {
        const char *command;
        Words words;
        const char *error;  // a part of it
    } cases[] = {
        {"gcc -E -P", {"gcc", "-E", "-P"}, ""},
        {"'/opt/my cc/bin/cc' -E '-DX=a b'", {"/opt/my cc/bin/cc", "-E", "-DX=a b"}, ""},
        {"gcc -E | tee x", {}, "the --cpp command cannot be split into words without a shell: a pipe |"},
        {"gcc -E $CFLAGS", {}, "a variable $"},
        {"   ", {}, "the --cpp command is empty"},
        {"'' -E", {}, "the --cpp command's program is an empty word"},
    };
    for (const Case &c : cases) {
        CppCommand cpp = MakeCppCommand(c.command);
        EXPECT_EQ(cpp.words, c.words) << c.command;
        if (*c.error) EXPECT_NE(cpp.error.find(c.error), std::string::npos) << c.command << ": " << cpp.error;
        else EXPECT_EQ(cpp.error, "") << c.command;
    }
}
}  // namespace
