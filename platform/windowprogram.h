// windowprogram.h: the program that opens the real window. The FLTK backend and the window
// system's libraries are linked into a program of their own beside Ramulet, so that batch
// mode starts as a plain program that loads none of them.
#pragma once

// The window program's name, in the program's own directory.
constexpr const char *WINDOW_PROGRAM = "RamuletWindow";

// Becomes the window program: this process runs it with the same arguments (argv[0] too, so
// that it goes by the name it was started as, its settings and help document beside it).
// Returns only when it cannot be started (not built, not beside the program).
void StartWindowProgram(char **argv);
