// streams.cpp: a block at a time, so that a file of any size goes through a fixed buffer.
#include "engine/streams.h"

#include "GlobalObjects/BufferSizes.h"

bool AppendStream(FILE *in, std::string &text) {
    char block[READ_BLOCK];
    for (size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;) text.append(block, got);
    return !std::ferror(in);
}

bool CopyStream(FILE *in, FILE *out) {
    char block[READ_BLOCK];
    for (size_t got; (got = std::fread(block, 1, sizeof block, in)) > 0;)
        if (std::fwrite(block, 1, got, out) != got) return false;
    return !std::ferror(in);
}
