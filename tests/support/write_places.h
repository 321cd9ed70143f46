// write_places.h: the places a test's output cannot be written to: a full device, a directory
// nobody may add files to, a file-size limit; shared by the tests of failed writes.
#pragma once
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace testsupport {
enum class WritePlace { FullDevice, ReadOnlyDirectory, SizeLimit };

// The directory of a place, in the test's own directory.
inline const char *PlaceDirectory(WritePlace place) {
    switch (place) {
    case WritePlace::FullDevice: return "full";
    case WritePlace::ReadOnlyDirectory: return "ro";
    case WritePlace::SizeLimit: return "big";
    }
    return "";
}

// The file system's immutable flag of a directory set or cleared (root ignores the mode bits).
// False when it cannot be had.
inline bool SetImmutable(const std::string &dir, bool on) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return ok;
}

// A directory nobody may add files to, root included: the mode 0555 and, for root, the
// immutable flag. False when it cannot be had.
inline bool MakeReadOnly(const std::string &dir) {
    if (chmod(dir.c_str(), 0555) != 0) return false;
    return geteuid() != 0 || SetImmutable(dir, true);
}

inline void MakeWritable(const std::string &dir) {
    if (geteuid() == 0) SetImmutable(dir, false);
    chmod(dir.c_str(), 0755);
}
}  // namespace testsupport
