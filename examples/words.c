/* words.c: reading words, sorting and printing them. */
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "wordfreq.h"

/* Turns a stream into lowercase words, counts them through table_add, then orders and prints the
   entries. */
char *dupstr(const char *s)
{
    char *copy = malloc(strlen(s) + 1);

    if (copy != NULL)
        strcpy(copy, s);
    return copy;
}

static int next_word(FILE *in, char *buf, int size)
{
    int c, n = 0;

    while ((c = getc(in)) != EOF && !isalpha(c))
        ;
    while (c != EOF && isalpha(c)) {
        /* Letters beyond size - 1 are read but dropped: with read_words' 64-byte buffer, a
           70-letter word is counted under its first 63. */
        if (n < size - 1)
            buf[n++] = (char)tolower(c);
        c = getc(in);
    }
    buf[n] = '\0';
    return n;
}

void read_words(FILE *in, struct table *t)
{
    char word[64];

    while (next_word(in, word, sizeof word) > 0)
        table_add(t, word);
}

static int by_count(const void *a, const void *b)
{
    const struct entry *x = a, *y = b;

    if (x->count != y->count)
        return y->count - x->count;
    /* Equal counts fall back to strcmp order, because qsort leaves the order of equal elements
       unspecified. */
    return strcmp(x->word, y->word);
}

void sort_table(struct table *t)
{
    qsort(t->items, t->count, sizeof t->items[0], by_count);
}

void print_top(struct table *t, int n)
{
    size_t i;

    for (i = 0; i < t->count && (int)i < n; i++)
        printf("%6d %s\n", t->items[i].count, t->items[i].word);
}
