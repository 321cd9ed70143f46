/* table.c: a growing table of words and their counts. */
#include <stdlib.h>
#include <string.h>
#include "wordfreq.h"

/* Keeps distinct words in insertion order in one heap array, searched linearly; table_init must
   run first, since the other functions rely on its fields. */
void table_init(struct table *t)
{
    t->items = NULL;
    t->count = 0;
    t->size = 0;
}

static int grow(struct table *t)
{
    size_t size = t->size ? t->size * 2 : 64;
    struct entry *items = realloc(t->items, size * sizeof *items);

    /* On failure the old array stays valid and still belongs to the table, as t->items is
       untouched. */
    if (items == NULL)
        return -1;
    t->items = items;
    t->size = size;
    return 0;
}

struct entry *table_find(struct table *t, const char *word)
{
    size_t i;

    for (i = 0; i < t->count; i++)
        if (strcmp(t->items[i].word, word) == 0)
            return &t->items[i];
    return NULL;
}

int table_add(struct table *t, const char *word)
{
    struct entry *e = table_find(t, word);

    if (e != NULL) {
        e->count++;
        return 0;
    }
    /* Growing may move the array, so entry pointers from earlier table_find calls become invalid. */
    if (t->count == t->size && grow(t) != 0)
        return -1;
    e = &t->items[t->count++];
    e->word = dupstr(word);
    e->count = 1;
    return e->word ? 0 : -1;
}

void table_free(struct table *t)
{
    size_t i;

    for (i = 0; i < t->count; i++)
        free(t->items[i].word);
    free(t->items);
    table_init(t);
}
