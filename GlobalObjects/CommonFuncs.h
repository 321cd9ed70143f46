// CommonFuncs.h: the common support library linked into both programs.
#pragma once
#include "GlobalObjects/StringFuncs.h"
#include "GlobalObjects/catalog.h"
#include "GlobalObjects/colours.h"
#include "GlobalObjects/filehelpers.h"
#include "GlobalObjects/libraries.h"
#include "GlobalObjects/listviewmem.h"
#include "GlobalObjects/requesters.h"
#include "GlobalObjects/tooltypes.h"
#include "GlobalObjects/trace.h"
#include "GlobalObjects/uihelpers.h"
