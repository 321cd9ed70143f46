// CommonFuncs.h: the common support library linked into both programs.
#pragma once
#include "catalog.h"
#include "libraries.h"
#include "listviewmem.h"
#include "requesters.h"
#include "StringFuncs.h"
#include "tooltypes.h"
#include "trace.h"
