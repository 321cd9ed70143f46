// target_dirwalk.cpp: fuzz target of the directory walk (ListSourceTree): the input builds a
// small tree (up to 24 entries) in a directory this process makes once: directories (some
// hidden, some closed to everyone), files, links to files and to directories (an ancestor too,
// a loop), links that lead nowhere or to themselves, FIFOs. The walk's list must be a plain
// walk's: every regular file (or link to one) whose name ends in ".c" and is longer, in
// directories that are not hidden and not reached through a link, sorted bytewise; each
// directory that cannot be read is a problem, and nothing else is.
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dirwalk.h"
#include "tests/fuzz/targets/support.h"
#include "tests/fuzz/targets/targets.h"

namespace {
constexpr const char *NAME = "dirwalk";
constexpr size_t MOST_ENTRIES = 24;
const char *const NAMES[] = {"a.c", "b.c", "x.h", ".c", "c", ".hidden", "sub", "dir.c", "Z.c", "\303\251.c",
                             "a b.c", "-n.c", "..c", "c.c.c", "C", "long-name-of-a-source.c"};

enum class Kind { Directory, File, LinkToFile, LinkToDirectory, LinkToAncestor, Dangling, SelfLink, Fifo, Closed };

const std::string &base() {
    static const std::string dir = [] {
        std::string d = fuzz::ScratchPath("walk");
        mkdir(d.c_str(), 0700);
        return d;
    }();
    return dir;
}

// Builds the tree the input describes under root; the directories made, root first.
void build(const std::string &root, const uint8_t *data, size_t size) {
    std::vector<std::string> dirs = {root}, files;
    for (size_t i = 0; i + 2 < size && i / 3 < MOST_ENTRIES; i += 3) {
        Kind kind = static_cast<Kind>(data[i] % 9);
        const std::string &parent = dirs[data[i + 1] % dirs.size()];
        std::string path = parent + "/" + NAMES[data[i + 2] % std::size(NAMES)];
        struct stat st{};
        if (lstat(path.c_str(), &st) == 0) continue;  // the name is taken
        switch (kind) {
        case Kind::Directory:
        case Kind::Closed:
            if (mkdir(path.c_str(), kind == Kind::Closed ? 0 : 0700) == 0) dirs.push_back(path);
            break;
        case Kind::File:
            if (fuzz::WriteFile(path, data, 0)) files.push_back(path);
            break;
        case Kind::LinkToFile:
            if (!files.empty()) symlink(files[data[i + 2] % files.size()].c_str(), path.c_str());
            break;
        case Kind::LinkToDirectory: symlink(dirs[data[i + 2] % dirs.size()].c_str(), path.c_str()); break;
        case Kind::LinkToAncestor: symlink("..", path.c_str()); break;
        case Kind::Dangling: symlink("nowhere.c", path.c_str()); break;
        case Kind::SelfLink: symlink(NAMES[data[i + 2] % std::size(NAMES)], path.c_str()); break;
        case Kind::Fifo: mkfifo(path.c_str(), 0600); break;
        }
    }
}

bool endsInC(const std::string &name) { return name.size() > 2 && name.compare(name.size() - 2, 2, ".c") == 0; }

// The plain walk: std::filesystem's look at each entry, the rules as the walk's head says them.
void plainWalk(const std::string &dir, std::vector<std::string> &files, std::vector<std::string> &problems) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        problems.push_back(dir);
        return;
    }
    std::vector<std::string> below;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        std::string name = it->path().filename().string();
        fs::file_status own = fs::symlink_status(it->path(), ec), target = fs::status(it->path(), ec);
        if (ec) {
            ec.clear();
            continue;  // a link that leads nowhere
        }
        if (fs::is_directory(target)) {
            if (!fs::is_symlink(own) && name[0] != '.') below.push_back(it->path().string());
        } else if (fs::is_regular_file(target) && endsInC(name)) {
            files.push_back(it->path().string());
        }
    }
    for (const std::string &d : below) plainWalk(d, files, problems);
}

void removeTree(const std::string &root) {
    std::error_code ec;
    for (const auto &e : std::filesystem::recursive_directory_iterator(root, ec))
        if (e.is_directory(ec) && !e.is_symlink(ec)) chmod(e.path().c_str(), 0700);  // the closed ones too
    std::filesystem::remove_all(root, ec);
}
}  // namespace

int FuzzDirWalk(const uint8_t *data, size_t size) {
    const std::string root = base() + "/t";
    removeTree(root);
    fuzz::Check(mkdir(root.c_str(), 0700) == 0, NAME, "no directory for the tree");
    build(root, data, size);
    SourceTree tree;
    std::string problem;
    std::string asked = root + std::string(size % 3, '/');  // trailing slashes are the same directory
    fuzz::Check(ListSourceTree(asked, tree, &problem), NAME, "the tree's own directory was not read");
    std::vector<std::string> files, problems;
    plainWalk(root, files, problems);
    std::sort(files.begin(), files.end());
    fuzz::Check(tree.files == files, NAME, "the walk lists other files than a plain walk");
    fuzz::Check(tree.problems.size() == problems.size(), NAME, "the walk tells other problems than a plain walk");
    for (size_t i = 0; i < problems.size(); ++i)
        fuzz::Check(tree.problems[i].compare(0, problems[i].size() + 2, problems[i] + ": ") == 0, NAME,
                    "a problem does not name its directory");
    SourceTree none;
    fuzz::Check(!ListSourceTree(root + "/no such directory", none, &problem) && !problem.empty(), NAME,
                "a directory that is not there was read");
    return 0;
}
