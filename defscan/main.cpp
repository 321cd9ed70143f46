// main.cpp: RMDefScanner's entry point.
// RMDefScanner InputFileName OutputFileName writes the functions the source file defines.
#include "defscan/DefScanner.h"
#include "platform/dos.h"

int main(int argc, char **argv) {
    PlatformInit(argc > 0 ? argv[0] : nullptr);
    return DefScanMain(argc, argv);
}
