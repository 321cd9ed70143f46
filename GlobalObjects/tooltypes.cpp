// tooltypes.cpp: tool-type access over the platform's icons.
// Every lookup opens the icon library only for itself (a library opened before stays open).
#include "GlobalObjects/tooltypes.h"

#include <climits>
#include <cstdlib>
#include <string>

#include "GlobalObjects/StringFuncs.h"
#include "GlobalObjects/catalog.h"
#include "GlobalObjects/flavour.h"
#include "GlobalObjects/libraries.h"

namespace {
// atoi's reading (blanks, a sign, digits up to the first other character), without its
// undefined behaviour on overflow: values beyond 32 bits saturate.
LONG toInteger(CONST_STRPTR text) {
    long long value = std::strtoll(text, nullptr, 10);
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<LONG>(value);
}

// FindToolType under an open icon library; found tells whether the library could be had.
STRPTR lookUp(STRPTR *toolTypes, CONST_STRPTR name, bool *found) {
    *found = openIconLib() == 0;
    if (!*found) return nullptr;
    STRPTR value = FindToolType(toolTypes, name);
    closeIconLib();
    return value;
}

// TRUE, YES, OK and OKAY: common library messages YesTrue on.
CONST_STRPTR yesWord(int i) { return CFMsgText(cfmsg::YesTrue + i); }

// The icon's name in the directory lock, without changing the current directory (which
// may be gone: a change could not be undone, and every relative name would then lead into
// the lock's directory).
std::string inDirectory(BPTR lock, CONST_STRPTR name) {
    std::string n = name ? name : "";
    if (n.empty() || n[0] == '/') return n;
    std::string dir = lock;
    return dir.empty() || dir.back() == '/' || dir.back() == ':' ? dir + n : dir + "/" + n;
}
}  // namespace

STRPTR *FindTools(DiskObject **, CONST_STRPTR name, BPTR lock) {
    if (!lock) return nullptr;
    STRPTR *tools = nullptr;
    if (openIconLib() == 0) {
        if (DiskObject *icon = GetDiskObject(inDirectory(lock, name).c_str())) tools = icon->do_ToolTypes;
        closeIconLib();
    }
    return tools && *tools ? tools : nullptr;
}

STRPTR GetToolStr(STRPTR *toolTypes, CONST_STRPTR name, STRPTR defaultText) {
    bool libraryOpen = false;
    STRPTR value = lookUp(toolTypes, name, &libraryOpen);
    if (!libraryOpen) return nullptr;
    return value ? value : defaultText;
}

LONG GetToolInt(STRPTR *toolTypes, CONST_STRPTR name, LONG defaultValue) {
    bool libraryOpen = false;
    STRPTR value = lookUp(toolTypes, name, &libraryOpen);
    if (!libraryOpen) return 0;
    return value ? toInteger(value) : defaultValue;
}

LONG GetToolBoolean(STRPTR *toolTypes, CONST_STRPTR name, LONG defaultValue) {
    bool libraryOpen = false;
    STRPTR value = lookUp(toolTypes, name, &libraryOpen);
    if (!libraryOpen) return 0;
    if (!value) return static_cast<WORD>(defaultValue);
    for (int i = 0; i < 4; ++i)
        if (StringComp(value, yesWord(i)) == 0) return 1;
    return StringComp(value, "1") == 0 ? 1 : 0;
}

APTR FindIcon(ToolTypeProcessor process, DiskObject **slot, CONST_STRPTR name) {
    BPTR dir = GetProgramDir();
    if (!dir || !process) return nullptr;
    return process(FindTools(slot, name, dir));
}
