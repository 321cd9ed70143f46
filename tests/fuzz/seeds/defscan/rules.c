/*
 * Function heads in many layouts among decoys: braces in literals, a macro, a struct, and
 * definitions inside comments.
 */
#include <stdio.h>
#define TWICE(x) \
    ((x) * 2)
typedef struct { int a; } pair;
static char *dupstr(const char *s)
{
    char c = '{', d = '\'';
    puts("}{ \" ");
    return (char *)s;
}
/* int hidden(void)
{ */
// int alsohidden(void)
int v(const char *fmt, ...)
{
    if (fmt) { v(fmt); }
}
int kr(a, b)
int a; int b;
{
}
void (*signal(int sig, void (*func)(int)))(int)
{
}
int same_line(void) {
}
unsigned long
*ptrfunc(void)

{
}
