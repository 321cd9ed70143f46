// userdirs.cpp: the user's configuration directory and making private directories.
// A file of its own: the user database is looked up only by the programs that need it.
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/dos.h"

std::string ConfigDirectory() {
    const char *xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && xdg[0] == '/') return xdg;
    const char *home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const passwd *user = getpwuid(geteuid());
        home = user && user->pw_dir ? user->pw_dir : "";
    }
    return std::string(home) + "/.config";
}

LONG MakeDirectories(const char *path) {
    std::string p = ResolvePath(path);
    for (size_t slash = p.find('/', 1); !p.empty(); slash = p.find('/', slash + 1)) {
        std::string part = p.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return SetIoErr(IoErrFromErrno(errno, true)), IoErr();
        if (slash == std::string::npos) break;
    }
    struct stat st{};
    if (p.empty() || stat(p.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return SetIoErr(ERROR_OBJECT_WRONG_TYPE), IoErr();
    return 0;
}
