// windowprogram.cpp: starting the window program beside this one in this process.
#include "windowprogram.h"

#include <unistd.h>

#include <string>

#include "dos.h"

void StartWindowProgram(char **argv) {
    std::string program = ProgramDirectory() + "/" + WINDOW_PROGRAM;
    execv(program.c_str(), argv);  // returns only on failure
}
