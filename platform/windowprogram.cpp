// windowprogram.cpp: starting the window program beside this one in this process.
#include "platform/windowprogram.h"

#include <unistd.h>

#include <string>

#include "platform/dos.h"

void StartWindowProgram(char **argv) {
    std::string program = ProgramDirectory() + "/" + WINDOW_PROGRAM;
    execv(program.c_str(), argv);  // returns only on failure
}
