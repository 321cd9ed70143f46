// filehelpers.cpp: small file and command routines of the common library that neither program
// calls: a path test, a command run with its failure shown, a line count and an existence test.
#include "GlobalObjects/filehelpers.h"

#include <array>
#include <cerrno>
#include <cstdio>

#include "GlobalObjects/BufferSizes.h"
#include "GlobalObjects/StringFuncs.h"
#include "GlobalObjects/catalog.h"
#include "GlobalObjects/requesters.h"
#include "platform/dos.h"

LONG pathIncluded(CONST_STRPTR name) {
    if (!name || !*name) return 0;
    return StringIndex(name + 1, ":") >= 0 || StringIndex(name + 1, "/") >= 0 ? 1 : 0;
}

LONG RunMyCommand(CONST_STRPTR command) {
    if (!command || !*command) return -1;
    LONG result = System(command, nullptr);
    if (result != 0) {
        std::array<char, NAME_BUFFER> text{};  // a very long command is cut, never overrun
        std::snprintf(text.data(), text.size(), CFMsgN(cfmsg::CouldNotExecute), command, static_cast<int>(result));
        std::fputs(text.data(), stderr);
        UserInfo(text.data(), CFMsgN(cfmsg::InvalidToolType));
    }
    return result;
}

LONG countFileLines(FILE *file) {
    if (!file) return 0;
    std::rewind(file);
    LONG lines = 0;
    for (int c; (c = std::getc(file)) != EOF;)
        if (c == '\n') ++lines;
    std::rewind(file);
    return lines;
}

LONG FileExists(CONST_STRPTR name) {
    if (!name || !*name) return 0;
    errno = 0;
    if (FILE *fp = Fopen(name, "r")) {
        std::fclose(fp);
        return 1;
    }
    switch (errno) {
    case 0: return IoErr() == ERROR_OBJECT_WRONG_TYPE ? 1 : 0;  // refused before any open: a directory exists
    case EPERM:
    case ENOENT:
    case ENXIO:
#ifdef ENOTBLK
    case ENOTBLK:
#endif
        return 0;
    default: return 1;
    }
}
