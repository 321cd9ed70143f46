// funcmenu.h: the menu items that load and save the defined functions of a build.
// Loading adds to the program model; saving writes it as a defined-functions file.
#pragma once
#include <string>
#include <vector>

#include "platform/types.h"

LONG RMLoadFuncsMI();
// The function files loaded so far, in order: under the modern rules every "Make Profile" starts
// from an empty model and loads them again before it reads the built functions.
extern std::vector<std::string> LoadedFunctionFiles;
void LoadFunctionFilesAgain();
LONG RMSaveFuncsMI();
