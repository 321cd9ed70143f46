/* Calls in many shapes: nested, spaced, inside conditions, through members, and beside parentheses
   and braces held in string literals. */
int helper(int x);
int main(int argc, char **argv)
{
    int x = outer(inner(1), other(2));
    y = (int)g(x); h(a == b); m(w[i]); n(a * 2);
    puts ("x"); if(x) y(); return(w(2)); FOO(1);
    q("("); v("{"); obj->cb(x); s.fn(x);
    a(); a(); b(1, 2); f(&x, *argv, 'c', "s");
    x = mytypedefs; a();
}
int f(int (*fp)(void))
{
    f(0); main(0, 0); g(h(1));
}
int g(char *s)
{
    b();
}
int h(char * s)
{
    a();
}
