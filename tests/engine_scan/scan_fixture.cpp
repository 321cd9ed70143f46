// scan_fixture.cpp: the settings in force that the engine reads during the scan tests.
#include "RMStructs.h"

// The front end defines them in the program; the fixture points the scanner's output into
// the scratch directory.
static char scannerOutput[NAME_BUFFER];
STRPTR TTScannerOutput = scannerOutput;
