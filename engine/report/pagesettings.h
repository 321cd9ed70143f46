// pagesettings.h: the page settings a report is laid out with when nothing else is set: page
// length in lines, page width, right and left margin in characters.
#pragma once
#include "platform/types.h"

constexpr LONG DefPageLength = 66, DefPageWidth = 80, DefRightMargin = 5, DefLeftMargin = 5;
