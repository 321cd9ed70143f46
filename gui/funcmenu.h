// funcmenu.h: the menu items that load and save the defined functions of a build.
#pragma once
#include "platform/types.h"

LONG RMLoadFuncsMI();
LONG RMSaveFuncsMI();
