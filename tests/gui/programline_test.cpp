// programline_test.cpp: the program's one line on the standard error stream: line breaks made
// blanks, and every byte that could steer a terminal shown as \xNN, printable UTF-8 kept.
#include <gtest/gtest.h>

#include <string>

#include "gui/programline.h"

TEST(ProgramLine, OneLineWithEveryControlByteMadeVisible) {
    struct Case {
        std::string text, line;
    } cases[] = {
        {"cannot open a.c", "Ramulet: cannot open a.c"},
        {"User ERROR:\nmain NOT found!", "Ramulet: User ERROR: main NOT found!"},
        {"Title \n   Body\n\n more", "Ramulet: Title Body more"},
        {"cannot open a\033[31mred.c", "Ramulet: cannot open a\\x1b[31mred.c"},
        {"tab\there\rback\bbell\a", "Ramulet: tab\\x09here\\x0dback\\x08bell\\x07"},
        {"del\x7f", "Ramulet: del\\x7f"},
        {std::string("nul\0byte", 8), "Ramulet: nul\\x00byte"},
        {"Gr\xc3\xbc\xc3\x9f" "e \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80 a\xc2\xa0" "b",
         "Ramulet: Gr\xc3\xbc\xc3\x9f" "e \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80 a\xc2\xa0" "b"},  // kept
        {"csi\xc2\x9b" "2J", "Ramulet: csi\\xc2\\x9b2J"},                          // a C1 control, U+009B
        {"latin1 \xe9t\xe9", "Ramulet: latin1 \\xe9t\\xe9"},                       // no UTF-8
        {"lone \x80 and \xff", "Ramulet: lone \\x80 and \\xff"},
        {"cut \xe6\x97", "Ramulet: cut \\xe6\\x97"},                               // a character cut short
        {"overlong \xc0\xaf \xe0\x80\xaf", "Ramulet: overlong \\xc0\\xaf \\xe0\\x80\\xaf"},
        {"surrogate \xed\xa0\x80", "Ramulet: surrogate \\xed\\xa0\\x80"},
        {"beyond \xf4\x90\x80\x80", "Ramulet: beyond \\xf4\\x90\\x80\\x80"},
        {"", "Ramulet: "},
    };
    for (const Case &c : cases) EXPECT_EQ(ProgramLineOf(c.text), c.line) << testing::PrintToString(c.text);
}
