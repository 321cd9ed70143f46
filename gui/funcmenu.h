// funcmenu.h: the menu items that load and save the defined functions of a build.
// Loading adds to the program model; saving writes it as a defined-functions file.
#pragma once
#include "platform/types.h"

LONG RMLoadFuncsMI();
LONG RMSaveFuncsMI();
