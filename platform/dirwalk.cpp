// dirwalk.cpp: the C sources of a directory tree, walked with opendir and lstat.
#include "platform/dirwalk.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/dos.h"

namespace {
struct DirCloser {
    void operator()(DIR *d) const { closedir(d); }
};

bool endsInC(const char *name) {
    size_t n = std::strlen(name);
    return n > 2 && name[n - 2] == '.' && name[n - 1] == 'c';
}

// Walks one directory: real is its path on disk, shown the path the user's files are named by.
bool walk(const std::string &real, const std::string &shown, SourceTree &tree, std::string *problem) {
    std::unique_ptr<DIR, DirCloser> d(opendir(real.c_str()));
    if (!d) {
        if (problem) *problem = std::strerror(errno);
        return false;
    }
    std::vector<std::string> below;
    while (dirent *e = readdir(d.get())) {
        if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
        std::string path = real + "/" + e->d_name;
        struct stat st{};
        if (lstat(path.c_str(), &st) != 0) continue;  // gone while we looked
        bool link = S_ISLNK(st.st_mode);
        if (link && stat(path.c_str(), &st) != 0) continue;  // a dangling link
        if (S_ISDIR(st.st_mode)) {
            if (!link && e->d_name[0] != '.') below.push_back(e->d_name);
        } else if (S_ISREG(st.st_mode) && endsInC(e->d_name)) {
            tree.files.push_back(shown + "/" + e->d_name);
        }
    }
    d.reset();
    for (const std::string &name : below) {
        std::string why;
        if (!walk(real + "/" + name, shown + "/" + name, tree, &why))
            tree.problems.push_back(shown + "/" + name + ": " + why);
    }
    return true;
}
}  // namespace

bool ListSourceTree(const std::string &dir, SourceTree &tree, std::string *problem) {
    std::string shown = dir;
    while (shown.size() > 1 && shown.back() == '/') shown.pop_back();
    std::string real = ResolvePath(shown.c_str());
    if (real.empty()) real = shown;
    if (!walk(real, shown == "/" ? "" : shown, tree, problem)) return false;
    std::sort(tree.files.begin(), tree.files.end());
    return true;
}
