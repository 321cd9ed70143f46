// projects.h: small multi-module C projects of the end-to-end tests, each with its list.
#pragma once
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/engine_support.h"
#include "tests/support/report_pieces.h"

namespace projects {
using testsupport::Files;
using reportpieces::repeat;

// Three modules: main calls ping (util.c) and helper (io.c) twice and puts; ping and pong call
// each other; pong calls helper; helper calls write.
// main.c 10 lines 153 bytes, util.c 10 lines 110 bytes, io.c 4 lines 42 bytes.
inline const Files pingPong = {
    {"work:proj/main.c",
     "#include <stdio.h>\n"
     "/* the program: ping-pong and a helper */\n"
     "int main(void)\n"
     "{\n"
     "    ping(3);\n"
     "    helper();\n"
     "    helper();\n"
     "    puts(\"done\");\n"
     "    return 0;\n"
     "}\n"},
    {"work:proj/util.c",
     "int ping(int n)\n"
     "{\n"
     "    return pong(n);\n"
     "}\n"
     "\n"
     "int pong(int n)\n"
     "{\n"
     "    if (n > 0) ping(n - 1);\n"
     "    return helper();\n"
     "}\n"},
    {"work:proj/io.c",
     "int helper(void)\n"
     "{\n"
     "    return write(1);\n"
     "}\n"},
};
inline const std::vector<std::string> pingPongList = {"work:proj/main.c", "work:proj/util.c", "work:proj/io.c"};
// The boxes of its diagram, in drawing order; the counts a second run changes are parameters:
// main's box and the two recursive boxes.
inline std::vector<std::string> pingPongBoxes(long mainCount = 1, long pingRec = 2, long helperRec = 1) {
    using reportpieces::box, reportpieces::LIB, reportpieces::REC;
    return {box(0, "main", "main.c", mainCount), box(1, "ping", "util.c", 1), box(2, "pong", "util.c", 1),
            box(4, "ping", REC, pingRec),        box(4, "helper", REC, helperRec), box(1, "helper", "io.c", 2),
            box(2, "write", LIB, 1),             box(1, "puts", LIB, 1)};
}

// Four modules: log_msg (db.c) is called from main, init, net_send (twice) and db_store; init
// is defined in app.c and in net.c; extra_fn belongs to a file that is not listed; data.c
// defines nothing. app.c 14 lines 156 bytes, net.c 11/116, db.c 9/96, data.c 1/28.
inline const Files shared = {
    {"work:multi/src/app.c",
     "int main(void)\n"
     "{\n"
     "    init();\n"
     "    net_send();\n"
     "    db_store();\n"
     "    log_msg();\n"
     "    extra_fn();\n"
     "    return 0;\n"
     "}\n"
     "int init(void)\n"
     "{\n"
     "    log_msg();\n"
     "    return 0;\n"
     "}\n"},
    {"work:multi/src/net.c",
     "int init(void)\n"
     "{\n"
     "    return 1;\n"
     "}\n"
     "int net_send(void)\n"
     "{\n"
     "    log_msg();\n"
     "    log_msg();\n"
     "    db_store();\n"
     "    return 0;\n"
     "}\n"},
    {"work:multi/src/db.c",
     "int db_store(void)\n"
     "{\n"
     "    log_msg();\n"
     "    return 0;\n"
     "}\n"
     "int log_msg(void)\n"
     "{\n"
     "    return fflush(0);\n"
     "}\n"},
    {"work:multi/src/data.c", "int table[3] = { 1, 2, 3 };\n"},
    {"work:multi/src/extra.c", "int extra_fn(void)\n{\n    return 2;\n}\n"},  // not listed
};
inline const std::vector<std::string> sharedList = {"work:multi/src/app.c", "work:multi/src/net.c",
                                                    "work:multi/src/db.c", "work:multi/src/data.c"};

// Counts and long names: main calls once_fn once, twelve 12 times, nines 999 times and
// thousand 1000 times (counts.c), and four functions of long names (the long-named file),
// one of which calls a fifth; a sixth is never called.
// main.c 2020 lines 29342 bytes, counts.c 12/90, the long-named file 19/311.
inline const Files counts = {
    {"work:cnt/main.c", "int main(void)\n{\n    once_fn();\n" + repeat("    twelve();\n", 12) +
                            repeat("    nines();\n", 999) + repeat("    thousand();\n", 1000) +
                            "    seventeen_chars_1();\n"
                            "    eighteen_chars_ab1();\n"
                            "    thirty_two_characters_long_nm_32();\n"
                            "    forty_characters_long_function_name_x_40();\n"
                            "    return 0;\n"
                            "}\n"},
    {"work:cnt/counts.c",
     "void once_fn(void)\n{\n}\nvoid twelve(void)\n{\n}\nvoid nines(void)\n{\n}\nvoid thousand(void)\n{\n}\n"},
    {"work:cnt/functions_with_very_long_names_here.c",
     "void seventeen_chars_1(void)\n{\n}\n"
     "void eighteen_chars_ab1(void)\n{\n    thirty_characters_long_name_30();\n}\n"
     "void thirty_characters_long_name_30(void)\n{\n}\n"
     "void thirty_two_characters_long_nm_32(void)\n{\n}\n"
     "void forty_characters_long_function_name_x_40(void)\n{\n}\n"
     "void forty_characters_long_function_name_y_40(void)\n{\n}\n"},
};
inline const std::vector<std::string> countsList = {"work:cnt/main.c", "work:cnt/counts.c",
                                                    "work:cnt/functions_with_very_long_names_here.c"};

// A chain main -> c001 -> c002 -> ... -> c105 in one module, deeper than the box prefix and
// the function stack hold.
inline std::string chainName(int i) {
    char name[8];
    std::snprintf(name, sizeof name, "c%03d", i % 1000);  // three digits: the chain is shorter
    return name;
}
inline std::string chainSource(int length) {
    std::string text = "int main(void)\n{\n    c001();\n    return 0;\n}\n";
    for (int i = 1; i <= length; ++i) {
        text += "int " + chainName(i) + "(void)\n{\n";
        if (i < length) text += "    " + chainName(i + 1) + "();\n";
        text += "    return 0;\n}\n";
    }
    return text;
}
}  // namespace projects
