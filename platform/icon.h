// icon.h: program icons and their tool types.
// The icon of NAME is the text file NAME.info: one tool type a line, "NAME=value" or "NAME".
// Tool-type names are matched ignoring case. An icon is written whole or not at all.
#pragma once
#include "platform/types.h"

struct DiskObject {
    STRPTR *do_ToolTypes;  // null-terminated array of texts
};

DiskObject *GetDiskObject(CONST_STRPTR name);  // null when missing or not a text icon
BOOL PutDiskObject(CONST_STRPTR name, const DiskObject *icon);  // TRUE when written whole
void FreeDiskObject(DiskObject *icon);                          // accepts null
STRPTR FindToolType(STRPTR const *toolTypes, CONST_STRPTR name);  // value text, or null
