/* Functions named without a call: in a table, as arguments, after an ampersand. */
static int (*table[])(void) = { a, b, 0 };
int main(void)
{
    qsort(v, n, sizeof *v, f);
    signal(SIGINT, g);
    return a() + (&h != 0);
}
int f(const void *p, const void *q) { return b(); }
