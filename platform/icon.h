// icon.h: program icons and their tool types.
// The icon of NAME is the text file NAME.info: one tool type a line, "NAME=value" or "NAME".
// Tool-type names are matched ignoring case. An icon is written whole or not at all.
#pragma once
#include "platform/types.h"

struct DiskObject {
    STRPTR *do_ToolTypes;  // null-terminated array of texts
};

// The largest icon read: a settings file is a few hundred bytes; anything larger is no icon.
constexpr long long MAX_ICON_BYTES = 1 << 20;

// Null when missing (ERROR_OBJECT_NOT_FOUND), or when not a text icon: not a regular file (a
// FIFO or a device is never read), larger than MAX_ICON_BYTES, or binary (ERROR_OBJECT_WRONG_TYPE).
DiskObject *GetDiskObject(CONST_STRPTR name);
BOOL PutDiskObject(CONST_STRPTR name, const DiskObject *icon);  // TRUE when written whole
void FreeDiskObject(DiskObject *icon);                          // accepts null
STRPTR FindToolType(STRPTR const *toolTypes, CONST_STRPTR name);  // value text, or null
