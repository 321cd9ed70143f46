// golden_fixture.cpp: the setting in force that the engine reads during the golden tests.
#include "engine/model/RMStructs.h"
#include "engine/scan/builder.h"

// The front end defines it in the program; the list builder runs the scanner into it.
static char scannerOutput[NAME_BUFFER] = "scan.out";
static const bool scannerOutputSet = (TTScannerOutput = scannerOutput, true);
