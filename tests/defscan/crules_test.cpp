// crules_test.cpp: the modern rules' recogniser on tables of source texts, each with the
// events it must report, worked out by hand: which definitions are static.
#include <gtest/gtest.h>

#include "tests/defscan/crules_events.h"

namespace {
struct Case {
    const char *name;
    std::string source;
    std::vector<std::string> events;  // the definitions, in source order
};

const Case staticCases[] = {
    {"static before the type", "static int f(void) {\n}\n", {"def f 1 static"}},
    {"static inline", "static inline int f(void)\n{\n}\n", {"def f 1 static"}},
    {"static on its own line, GNU style", "static\nint\nmain (int argc, char **argv)\n{\n}\n", {"def main 3 static"}},
    {"after the type", "int static f() {\n}\n", {"def f 1 static"}},
    {"after an attribute", "__attribute__((unused)) static int f(void) {\n}\n", {"def f 1 static"}},
    {"before an attribute macro", "static __printf(1, 2) int pr(const char *f, ...)\n{\n}\n", {"def pr 1 static"}},
    {"a pointer result", "static const char *name(void)\n{\n}\n", {"def name 1 static"}},
    {"a typedef'd result", "typedef int T;\nstatic T f(void)\n{\n}\n", {"def f 2 static"}},
    {"K&R parameters", "static int\nkr (a, b)\n     int a;\n     char *b;\n{\n}\n", {"def kr 2 static"}},
    {"(name)(...)", "static int\n(isalpha) (int c)\n{\n}\n", {"def isalpha 2 static"}},
    {"a function returning a function pointer",
     "static void (*handler(int sig, void (*func)(int)))(int)\n{\n}\n", {"def handler 1 static"}},
    {"after a macro without a semicolon", "weak_alias (a, b)\nstatic int wa (void)\n{\n}\n", {"def wa 2 static"}},
    {"extern is no static", "extern int e(void)\n{\n}\n", {"def e 1"}},
    {"none", "int f(void)\n{\n}\n", {"def f 1"}},
    {"in an array bound of a parameter", "int f(int a[static 3])\n{\n}\n", {"def f 1"}},
    {"in a parameter's type", "int f(int n, static_t s)\n{\n}\n", {"def f 1"}},
    {"a static variable before", "static int x;\nint g(void)\n{\n}\n", {"def g 2"}},
    {"a static prototype of the same function", "static int f(void);\nint f(void)\n{\n}\n", {"def f 2"}},
    {"a static table before", "static int t[] = { 1, 2 };\nint h(void)\n{\n}\n", {"def h 2"}},
    {"a static struct variable before", "static struct s { int a; } v;\nint k(void)\n{\n}\n", {"def k 2"}},
    {"a static definition before", "static int f(void)\n{\n}\nint g(void)\n{\n}\n", {"def f 1 static", "def g 4"}},
    {"a static local before", "int f(void)\n{\n  static int n;\n}\nint g(void)\n{\n}\n", {"def f 1", "def g 5"}},
    {"a static in a conditional branch of the header", "#ifdef LOCAL\nstatic\n#endif\nint f(void)\n{\n}\n",
     {"def f 4 static"}},
};
}  // namespace

TEST(Recogniser, TellsStaticDefinitions) {
    for (const Case &c : staticCases) EXPECT_EQ(only(eventsOf(c.source), {"def"}), c.events) << c.name;
}
