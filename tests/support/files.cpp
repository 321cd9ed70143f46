// files.cpp: scratch directories, files and texts of the shared test support.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/support/test_support.h"

namespace testsupport {

// Moves whole files between disk and strings without newline translation, and converts texts to
// and from lines and pages. File trouble is not reported: an unreadable file reads as an empty
// string and an unreadable directory lists as empty. Apart from these, runInChild runs a function
// in a forked process and hands back its exit code.
void writeFile(const std::string &path, const std::string &content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

std::string writeFileIn(const std::string &dir, const std::string &name, const std::string &content) {
    // With dir "/tmp/x", "a.c" becomes "/tmp/x/a.c", while "sub/a.c" stays as it is, relative to
    // the current directory.
    std::string path = name.find('/') == std::string::npos ? dir + "/" + name : name;
    writeFile(path, content);
    return path;
}

std::string readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool exists(const std::string &path) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link counts as existing here but not in
    // fileExists.
    return fs::exists(fs::symlink_status(path, ec));
}

bool fileExists(const std::string &path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

std::vector<std::string> splitLines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // A final newline adds no line: "a\n\nb\n" gives "a", "" and "b".
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string joinLines(const std::vector<std::string> &lines) {
    std::string text;
    for (const auto &line : lines) text += line + "\n";
    return text;
}

std::vector<std::string> splitPages(const std::string &text) {
    // Starting with one page makes an empty text one empty page, and "a\fb\f" three, the last
    // empty.
    std::vector<std::string> pages(1);
    for (char c : text) {
        if (c == '\f')
            pages.emplace_back();
        else
            pages.back() += c;
    }
    return pages;
}

std::vector<char> writable(std::string_view text) {
    std::vector<char> b(text.begin(), text.end());
    b.push_back('\0');
    return b;
}

std::vector<std::string> listDirectory(const std::string &dir) {
    std::vector<std::string> names;
    std::error_code ignored;
    for (const auto &e : fs::directory_iterator(dir, ignored)) names.push_back(e.path().filename().string());
    // Directory iteration has no specified order.
    std::sort(names.begin(), names.end());
    return names;
}

int runInChild(const std::function<int()> &body) {
    // Text still buffered at the fork would be copied into the child and could be written twice.
    std::fflush(nullptr);
    pid_t pid = fork();
    // _exit skips the parent's exit handlers in the child; only the low eight bits survive, so 256
    // comes back as 0.
    if (pid == 0) _exit(body() & 0xFF);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace testsupport
