/* Definitions with a split head, old-style parameters, an attribute and two conditional heads over
   one body, plus calls through pointers. */
static int
compare (const void *a, const void *b)
{
    return strcmp (a, b);
}
int old(x) int x; { return helper(x) + (*fp)(x); }
__attribute__((noreturn)) void die(void) { exit(1); }
#ifdef WIDE
int wide_main(int argc, wchar_t **argv)
#else
int main(int argc, char **argv)
#endif
{
    qsort(argv, argc, sizeof *argv, compare);
    struct s { int (*f)(void); } t = { die };
    return sizeof(int) + t.f();
}
