#if 0
skipped (
#elif defined(X)
#define M(a, b) a ## b \
    continued
#else
#endif
int u8 = u8"text" L'c' 'x' 1'000'000 0x1p-3 .5e+2;
p->f(x); s.g(); /* comment * / */ // line \
comment
