// CommonFuncs.h: the common support library linked into both programs.
#pragma once
#include "catalog.h"
#include "colours.h"
#include "filehelpers.h"
#include "libraries.h"
#include "listviewmem.h"
#include "requesters.h"
#include "StringFuncs.h"
#include "tooltypes.h"
#include "trace.h"
#include "uihelpers.h"
