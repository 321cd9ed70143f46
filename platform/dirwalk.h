// dirwalk.h: the C sources of a directory tree, as a directory given as a source stands for them.
#pragma once
#include <string>
#include <vector>

struct SourceTree {
    std::vector<std::string> files;     // dir/... of every regular file ending in ".c", sorted
    std::vector<std::string> problems;  // one line each: a directory inside that cannot be read
};

// Walks dir (resolved like Fopen) recursively: files whose names end in ".c" (regular files, or
// links to them), sorted bytewise; directories whose names begin with '.' are skipped and links
// to directories are not followed, so no loop is possible. Each path is dir, a '/', and the path
// inside it. False when dir itself cannot be read (why in *problem).
bool ListSourceTree(const std::string &dir, SourceTree &tree, std::string *problem);
