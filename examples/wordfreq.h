/* wordfreq.h: the word table shared by the example's modules. */
#ifndef WORDFREQ_H
#define WORDFREQ_H
#include <stddef.h>
#include <stdio.h>

/* Declares a table that owns its heap-allocated words: start with table_init, finish with
   table_free. */
struct entry {
    char *word;
    int count;
};

struct table {
    struct entry *items;
    size_t count;
    /* Slots allocated in items; the first count of them are in use. */
    size_t size;
};

void table_init(struct table *t);
struct entry *table_find(struct table *t, const char *word);
int table_add(struct table *t, const char *word);
void table_free(struct table *t);
char *dupstr(const char *s);
void read_words(FILE *in, struct table *t);
void sort_table(struct table *t);
void print_top(struct table *t, int n);
#endif
