// probe.cpp: a tiny program the System tests start.
// "platform_probe OUTFILE CODE [WORD...]" writes the path of its own executable and then every
// word it received, one a line, into OUTFILE, and exits with CODE.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv) {
    if (argc < 3) return 99;
    char self[4096] = {};
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n > 0) self[n] = '\0';
    FILE *out = std::fopen(argv[1], "w");
    if (!out) return 98;
    std::fprintf(out, "%s\n", self);
    for (int i = 3; i < argc; ++i) std::fprintf(out, "%s\n", argv[i]);
    std::fclose(out);
    return std::atoi(argv[2]);
}
