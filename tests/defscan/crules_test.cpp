// crules_test.cpp: the modern rules' recogniser on tables of source texts, each with the
// events it must report, worked out by hand: which definitions are static.
#include <gtest/gtest.h>

#include "tests/defscan/crules_events.h"

namespace {
// Runs the recogniser on short C sources and compares the events it reports with lists worked out
// by hand. Each row's source goes through eventsOf, which returns one text line per event, and
// then through only, which keeps the kinds that the row is about. The remaining lines are compared
// as a whole, so a missing, extra or misplaced event fails the row. One table covers which
// definitions are static; the other covers calls, calls through pointers, uses and definitions in
// less common forms.
struct Case {
    // Printed when the row fails, so it should say which form of source is being tried.
    const char *name;
    std::string source;
    std::vector<std::string> events;  // the definitions, in source order
};

// The word static counts anywhere in a definition's own header: before or after the type, after an
// attribute, or on a line of its own. It does not count inside the parameter list, as in a[static
// 3], or as part of a longer word such as static_t. A declaration or body that ended earlier
// passes nothing on. The flag thus tells what this header spells, not the linkage that C gives:
// after the prototype "static int f(void);" a plain definition of f is still reported without it.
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
    // extern "C" { ... } is a linkage block: what it holds stands at file scope.
    {"in a linkage block", "extern \"C\" {\nstatic inline int f(int x)\n{\n}\n}\nint g(void)\n{\n}\n",
     {"def f 2 static", "def g 6"}},
    {"in a linkage block opened for C++ only",
     "#ifdef __cplusplus\nextern \"C\" {\n#endif\nint f(void)\n{\n}\n#ifdef __cplusplus\n}\n#endif\nint g(void)\n{\n}\n",
     {"def f 4", "def g 10"}},
    {"extern \"C\" before one declaration", "extern \"C\" int f(void)\n{\n}\n", {"def f 1"}},
    {"a string after extern's type is no linkage", "extern char s[] = \"x\";\nstatic int f(void)\n{\n}\n",
     {"def f 2 static"}},
};
}  // namespace

TEST(Recogniser, TellsStaticDefinitions) {
    // Calls and uses in the sources are filtered out, so these rows say nothing about them. A
    // failed row does not stop the loop, and the rows after it are still tried.
    for (const Case &c : staticCases) EXPECT_EQ(only(eventsOf(c.source), {"def"}), c.events) << c.name;
}

namespace {
// Calls, indirect calls and definitions (with uses where they matter), lines numbered from 1.
struct GapCase {
    // Names the form under test and is printed on failure; it has no effect on what the recogniser
    // reads.
    const char *name;
    std::string source;
    std::vector<std::string> events;
    // Uses are left out by default, so a row without its own list makes no claim about them. Rows
    // that tell a cast from a call name "use" as well, since a cast shows up as uses of the type
    // name and its operand. Putting "use" into the default would make the other rows list every
    // name their bodies mention.
    std::initializer_list<const char *> words = {"def", "call", "indirect"};
};

const std::string handlerType = "typedef void (*handler_t)(int);\n";  // line 1 where it is used

const GapCase gapCases[] = {
    // "(f) (args)" calls f; "(T) (x)" is a cast.
    {"(f) (args) calls f declared in the file", "int f (int);\nint g(void)\n{\n  return (f) (1);\n}\n", {"def g 2", "call f 4 g"}},
    {"(f) (args) calls f defined in the file", "int f (int x)\n{\n}\nint g(void)\n{\n  return (f) (1);\n}\n",
     {"def f 1", "def g 4", "call f 6 g"}},
    {"(f) (args) with two arguments calls f", "int g(char *s)\n{\n  x = (strchr) (s, 0);\n}\n", {"def g 1", "call strchr 3 g"}},
    {"(f) () calls f", "int g(void)\n{\n  return (f) ();\n}\n", {"def g 1", "call f 3 g"}},
    {"(name) (one argument) with a name unknown to the file is a cast",
     "int g(void *p)\n{\n  q = (mchunkptr) (p + 1);\n  r = (mstate) (heap);\n}\n",
     {"use q 3 g", "use mchunkptr 3 g", "use p 3 g", "use r 4 g", "use mstate 4 g", "use heap 4 g"}, {"call", "use"}},
    {"(f) (args) as an argument", "int g(void)\n{\n  h ((f) (x, y));\n}\n", {"def g 1", "call h 3 g", "call f 3 g"}},
    {"(f) (args) gives the call alone, no use, in order", "int g(void)\n{\n  (f) (a, b (c));\n  d ();\n}\n",
     {"def g 1", "call f 3 g", "use a 3 g", "call b 3 g", "use c 3 g", "call d 4 g"}, {"def", "call", "use"}},
    {"(f) (x) left open at the statement's end is a cast", "int g(void)\n{\n  (f) (a;\n  h ();\n}\n",
     {"def g 1", "use f 3 g", "use a 3 g", "call h 4 g"}, {"def", "call", "use"}},
    {"casts to types spelled as types", "int g(long x)\n{\n  a = (size_t) (x) + (u32) (x) + (__le16) (x) + (BYTE) (x);\n}\n",
     {"def g 1"}},
    {"a cast to a typedef name of the file",
     "typedef struct chunk *mchunkptr;\nint g(char *p)\n{\n  return keep ((mchunkptr) (p + 1));\n}\n",
     {"def g 2", "call keep 4 g"}},
    {"(name) after a call's name is its argument", "int g(void)\n{\n  f (x) (y);\n}\n", {"def g 1", "call f 3 g"}},
    {"if (x) (void) f ();", "int g(void)\n{\n  if (x) (void) f ();\n}\n", {"def g 1", "call f 3 g"}},
    // What "if (0)" and "if (0 && ...)" hold is never compiled; their else is.
    {"if (0) statement", "int g(void)\n{\n  if (0) f (1);\n  if (0L)\n    f2 (k (1));\n  h ();\n}\n", {"def g 1", "call h 6 g"}},
    {"if (0) block and its else",
     "int g(void)\n{\n  if (0) {\n    f ();\n    { f2 (); }\n  } else\n    h ();\n  if (0 && a (b)) f3 ();\n}\n",
     {"def g 1", "call h 7 g"}},
    {"if (0);, if (0 || x), if (10), if (x)",
     "int g(void)\n{\n  if (0);\n  f1 ();\n  if (0 || x) f2 ();\n  if (10) f3 ();\n  if (x) f4 (0);\n}\n",
     {"def g 1", "call f1 4 g", "call f2 5 g", "call f3 6 g", "call f4 7 g"}},
    {"if (0) across a conditional is read", "int g(void)\n{\n  if (0)\n#ifdef A\n    f ();\n#endif\n  h ();\n}\n",
     {"def g 1", "call f 5 g", "call h 7 g"}},
    {"if (0) as the body's last statement", "int g(void)\n{\n  if (0) f ();\n}\nint k(void)\n{\n  h ();\n}\n",
     {"def g 1", "def k 5", "call h 7 k"}},
    // What sizeof, typeof and an attribute hold is never run: no call.
    {"sizeof (f (x)) calls nothing", "int g(void)\n{\n  return sizeof (f (1)) + typeof (k (2)) + h ();\n}\n",
     {"def g 1", "call h 3 g"}},
    {"an attribute's group calls nothing",
     "int g(void)\n{\n  void (*e) (const char *, ...) __attribute__ ((__format__ (__printf__, 1, 2)));\n"
     "  char b[4] __attribute__ ((__aligned__ (__alignof__ (long))));\n  k (sizeof b);\n}\n",
     {"def g 1", "call k 5 g"}},
    {"asm's operands are run",
     "int g(void)\n{\n  asm volatile (\"\" : : \"r\" (f (1)));\n  __asm__ (\"\" : : \"r\" (f2 (1)));\n}\n",
     {"def g 1", "call f 3 g", "call f2 4 g"}},

    // "T (name) (params) {" defines name.
    {"T (name) (params) defines name", "size_t\n(table_size) (table_t t)\n{\n  return count (t);\n}\n",
     {"def table_size 2", "call count 4 table_size"}},
    {"T (name) (params) with a keyword type", "static int\n(isalpha) (int c)\n{\n}\n", {"def isalpha 2 static"}},
    {"a macro call before a definition stays apart", "FOO (x)\nint f (void)\n{\n}\n", {"def f 2"}},
    {"an upper-case macro making the name defines the macro's name", "PROG (read) (struct regs *r)\n{\n}\n", {"def PROG 1"}},
    {"a macro making the name after a type defines the macro's name",
     "static inline void\nNAME (add) (struct list *l, int x)\n{\n  if (NAME (has_failed) (l))\n    return;\n}\n",
     {"def NAME 2 static", "call NAME 4 NAME"}},

    // "T (*p) (args);" declares a pointer: no call, no definition.
    {"a file-scope pointer declaration, and a call through it",
     "size_t (*p) (int);\nint f(void)\n{\n  p (1);\n}\n", {"def f 2", "indirect p 4 f"}},
    {"a local pointer declared after a typedef name",
     "int f(void)\n{\n  size_t (*p) (int);\n  p = get ();\n  p (2);\n}\n",
     {"def f 1", "call get 4 f", "indirect p 5 f"}},
    {"a local pointer after a keyword type, with an initialiser",
     "int f(void)\n{\n  int (*cmp) (const void *, const void *) = pick ();\n  cmp (a, b);\n}\n",
     {"def f 1", "call pick 3 f", "indirect cmp 4 f"}},
    {"the declared pointer is no use", "int f(void)\n{\n  int (*cmp) (int) = pick;\n}\n", {"use pick 3 f"}, {"use"}},
    {"a local array of pointers", "int f(void)\n{\n  void (*fp[4]) (void);\n  (*fp[1]) ();\n  (fp[2]) ();\n}\n",
     {"def f 1", "indirect fp 4 f", "indirect fp 5 f"}},
    {"an element called: the array's use, then the call through it", "int f(void)\n{\n  fp[i] (x);\n}\n",
     {"use fp 3 f", "use i 3 f", "indirect fp 3 f", "use x 3 f"}, {"use", "indirect"}},
    {"a pointer result's pointer", "int f(void)\n{\n  struct foo *(*get) (void) = pick;\n  get ();\n}\n",
     {"def f 1", "indirect get 4 f"}},
    {"a constant pointer", "int f(void)\n{\n  int (* const cp) (int) = g;\n  cp (1);\n}\n", {"def f 1", "indirect cp 4 f"}},
    {"a pointer to an array is no call", "int f(void)\n{\n  T (*a)[4];\n}\n", {"def f 1"}},
    {"a call with a pointer argument stays a call",
     "int f(void)\n{\n  free (*p);\n  free (*q + 1);\n  printf (*argv, x);\n  g (*p) ;\n}\n",
     {"def f 1", "call free 3 f", "call free 4 f", "call printf 5 f", "call g 6 f"}},

    // Pointers among the parameters.
    {"a pointer parameter", "int sort(int (*cmp)(const void *, const void *))\n{\n  return cmp (a, b);\n}\n",
     {"def sort 1", "indirect cmp 3 sort"}},
    {"a parameter of function type", "void each(void fn(int))\n{\n  fn (1);\n}\n", {"def each 1", "indirect fn 3 each"}},
    {"a parameter of a typedef'd pointer type", handlerType + "void run(int n, handler_t h)\n{\n  h (n);\n}\n",
     {"def run 2", "indirect h 4 run"}},
    {"a parameter pointing to a typedef'd function type",
     "typedef int fn_t (int);\nint apply(fn_t *f, int x)\n{\n  return f (x);\n}\n", {"def apply 2", "indirect f 4 apply"}},
    {"an array of pointers as a parameter", "void all(void (*hooks[4])(void))\n{\n  hooks[0] ();\n}\n",
     {"def all 1", "indirect hooks 3 all"}},
    {"(f) (args) through a pointer parameter", "void h(void (*f)(void))\n{\n  (f) ();\n}\n", {"def h 1", "indirect f 3 h"}},
    {"K&R parameters", "int\nkrs (p, cmp)\n     struct s *p;\n     int (*cmp) ();\n{\n  cmp (p);\n}\n",
     {"def krs 2", "indirect cmp 6 krs"}},
    {"K&R parameters of a typedef'd pointer type", handlerType + "int\nkrh (h)\n     handler_t h;\n{\n  h (1);\n}\n",
     {"def krh 3", "indirect h 6 krh"}},
    {"the signal-like header", "void (*signal(int sig, void (*func)(int)))(int)\n{\n  func (sig);\n}\n",
     {"def signal 1", "indirect func 3 signal"}},
    {"a prototype's parameters are no one's",
     "int qsort_r (void *b, int (*cmp) (const void *, const void *));\nint g(void)\n{\n  cmp (1);\n}\n",
     {"def g 2", "call cmp 4 g"}},

    // Scope: a parameter or local shadows a function of that name only in its body.
    {"a pointer parameter shadows a function in its body only",
     "int compare(int a, int b)\n{\n}\nint sort(int (*compare)(int, int))\n{\n  compare (1, 2);\n}\n"
     "int other(void)\n{\n  compare (3, 4);\n}\n",
     {"def compare 1", "def sort 4", "indirect compare 6 sort", "def other 8", "call compare 10 other"}},
    {"a local pointer shadows a function in its body only",
     "void f(void)\n{\n  void (*log) (int) = pick ();\n  log (1);\n}\nvoid g(void)\n{\n  log (2);\n}\n",
     {"def f 1", "call pick 3 f", "indirect log 4 f", "def g 6", "call log 8 g"}},
    {"a local of a typedef'd pointer type",
     handlerType + "void f(void)\n{\n  handler_t h = get (), k;\n  h (1);\n  k (2);\n}\n",
     {"def f 2", "call get 4 f", "indirect h 5 f", "indirect k 6 f"}},
    {"a local pointing to a typedef'd function type", "typedef int fn_t (int);\nvoid f(void)\n{\n  fn_t *g = other;\n  g (2);\n}\n",
     {"def f 2", "indirect g 5 f"}},

    // Global pointers.
    {"a static global pointer", "static void (*hook)(int);\nvoid f(void)\n{\n  hook (1);\n}\n", {"def f 2", "indirect hook 4 f"}},
    {"a global of a typedef'd pointer type", handlerType + "handler_t current = 0;\nvoid f(void)\n{\n  current (1);\n}\n",
     {"def f 3", "indirect current 5 f"}},
    {"an initialised global pointer", "int (*fp) (void) = start;\nvoid f(void)\n{\n  fp ();\n}\n", {"def f 2", "indirect fp 4 f"}},
    {"a struct member is no global",
     "struct ops { int (*open) (void); };\nint g(void)\n{\n  open (1);\n}\n", {"def g 2", "call open 4 g"}},

    // Members and written-out pointers.
    {"calls through members",
     "void f(struct s *p)\n{\n  p->fn (1);\n  s.fn (2);\n  (*p->ops->fn) (3);\n  (p->fn) (4);\n  return (*table[i].run) (x);\n}\n",
     {"def f 1", "indirect fn 3 f", "indirect fn 4 f", "indirect fn 5 f", "indirect fn 6 f", "indirect run 7 f"}},
    {"(*fp) (args) calls through fp and is no use of it", "void f(void)\n{\n  (*fp) (1);\n  x = (**fpp) (2);\n}\n",
     {"indirect fp 3 f", "use x 4 f", "indirect fpp 4 f"}, {"indirect", "use"}},

    // The compiler's builtins and skipped code.
    {"__builtin_ names are no calls",
     "int f(int x)\n{\n  if (__builtin_expect (g (x), 0))\n    __builtin_memcpy (a, b, 4);\n  __builtin_trap ();\n  __builtin_ (1);\n}\n",
     {"def f 1", "call g 3 f"}},
    {"#if 0 stays skipped", "void f(void)\n{\n#if 0\n  dead ();\n#endif\n  alive ();\n}\n", {"def f 1", "call alive 6 f"}},
};
}  // namespace

// A call is indirect when its name is known as a pointer to a function, through a parameter, a
// local, a global or a typedef of such a type, or when it goes through a member or a written-out
// (*p). Parameters and locals hide a function of the same name only until their body ends:
// "compare" is "indirect compare 6 sort" inside sort but "call compare 10 other" in the next
// function. Names from a prototype's parameter list and struct members must not leak into later
// bodies either, so a plain cmp (1) or open (1) there is an ordinary call.
TEST(Recogniser, ReadsCallsThroughPointersAndTheParenthesisedForms) {
    // Filtering keeps the order of the events, so the comparison also checks sequence: for "fp[i]
    // (x)" the uses of fp and i come first, then the call through fp, then the use of its argument
    // x.
    for (const GapCase &c : gapCases) EXPECT_EQ(only(eventsOf(c.source), c.words), c.events) << c.name;
}
