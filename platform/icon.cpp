// icon.cpp: icons as text files of tool types, written whole through a temporary file.
#include "platform/icon.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos.h"

namespace {
// The storage behind one loaded icon; the DiskObject is its first member.
struct LoadedIcon {
    // Loading fills lines with the text first and pointers with the address of each line
    // afterwards; do_ToolTypes then points at that array. The three are freed together, so the
    // texts a caller sees last until FreeDiskObject.
    DiskObject object{};
    std::vector<std::string> lines;
    std::vector<STRPTR> pointers;
};
std::vector<std::unique_ptr<LoadedIcon>> &loadedIcons() {
    static std::vector<std::unique_ptr<LoadedIcon>> icons;
    return icons;
}
std::string iconPath(CONST_STRPTR name) { return ResolvePath((std::string(name) + ".info").c_str()); }

// The icon file opened for reading when it is a regular file of at most MAX_ICON_BYTES; null
// otherwise, with IoErr set. Opened without waiting (a FIFO's open would wait for a writer)
// and examined as opened, so that what is read is what was examined.
FILE *openIcon(const std::string &path) {
    int fd = path.empty() ? -1 : open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        SetIoErr(ERROR_OBJECT_NOT_FOUND);
        return nullptr;
    }
    struct stat st{};
    FILE *fp = nullptr;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= MAX_ICON_BYTES) fp = fdopen(fd, "rb");
    if (!fp) {
        close(fd);
        SetIoErr(ERROR_OBJECT_WRONG_TYPE);
    }
    return fp;
}
}  // namespace

DiskObject *GetDiskObject(CONST_STRPTR name) {
    if (!name || !*name) return nullptr;
    FILE *fp = openIcon(iconPath(name));
    if (!fp) return nullptr;
    auto icon = std::make_unique<LoadedIcon>();
    std::string line;
    bool text = true;
    long long bytes = 0;  // a file that grows while it is read is no icon either
    for (int c; (c = std::fgetc(fp)) != EOF && bytes <= MAX_ICON_BYTES; ++bytes) {
        if (c == 0) text = false;
        if (c == '\n') {
            icon->lines.push_back(line);
            line.clear();
        } else {
            line += static_cast<char>(c);
        }
    }
    bool readError = std::ferror(fp) != 0;
    std::fclose(fp);
    if (!line.empty()) icon->lines.push_back(line);
    if (!text || readError || bytes > MAX_ICON_BYTES) {
        SetIoErr(ERROR_OBJECT_WRONG_TYPE);
        return nullptr;
    }
    for (auto &l : icon->lines) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        icon->pointers.push_back(l.data());
    }
    icon->pointers.push_back(nullptr);
    icon->object.do_ToolTypes = icon->pointers.data();
    loadedIcons().push_back(std::move(icon));
    return &loadedIcons().back()->object;
}

BOOL PutDiskObject(CONST_STRPTR name, const DiskObject *icon) {
    if (!name || !*name || !icon) return FALSE;
    // A new file of its own beside the icon (never a name someone could have planted a link
    // under), renamed over it once written whole.
    FILE *fp = FopenTemp((std::string(name) + ".info").c_str());
    if (!fp) return FALSE;
    bool ok = true;
    for (STRPTR const *t = icon->do_ToolTypes; t && *t; ++t)
        ok = ok && std::fputs(*t, fp) >= 0 && std::fputc('\n', fp) != EOF;
    if (!ok) {
        // Done before the temporary file is abandoned, as that could change errno.
        SetIoErr(IoErrFromErrno(errno, true));
        AbandonTemp(fp);
        return FALSE;
    }
    return CommitTemp(fp) == 0 ? TRUE : FALSE;
}

// Frees the texts as well, so results of FindToolType on this icon end here. A pointer that is not
// in the list, null included, is ignored.
void FreeDiskObject(DiskObject *icon) {
    auto &list = loadedIcons();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (&(*it)->object == icon) {
            list.erase(it);
            return;
        }
}

// The whole name must match: looking for "TOOL" passes over "TOOLS=3" and takes "tool=3",
// returning "3". The first match wins. A bare "TOOL" gives an empty text, not null. The result
// points into the tool type itself.
STRPTR FindToolType(STRPTR const *toolTypes, CONST_STRPTR name) {
    if (!toolTypes || !name) return nullptr;
    size_t n = std::strlen(name);
    for (STRPTR const *t = toolTypes; *t; ++t) {
        if (strncasecmp(*t, name, n) != 0) continue;
        if ((*t)[n] == '=') return *t + n + 1;
        if ((*t)[n] == '\0') return *t + n;
    }
    return nullptr;
}
