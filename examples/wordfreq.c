/* wordfreq.c: counts the words of a text and prints the most frequent ones. */
#include <stdio.h>
#include <stdlib.h>
#include "wordfreq.h"

static void usage(const char *name)
{
    fprintf(stderr, "usage: %s [file]\n", name);
    exit(2);
}

int main(int argc, char **argv)
{
    FILE *in = stdin;
    struct table words;

    if (argc > 2)
        usage(argv[0]);
    if (argc == 2 && (in = fopen(argv[1], "r")) == NULL) {
        perror(argv[1]);
        return 1;
    }
    table_init(&words);
    read_words(in, &words);
    sort_table(&words);
    print_top(&words, 10);
    table_free(&words);
    return 0;
}
