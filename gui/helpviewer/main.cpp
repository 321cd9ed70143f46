// main.cpp: the help viewer program, MultiView FILE.
#include "gui/helpviewer/viewer.h"

int main(int argc, char **argv) { return HelpViewerMain(argc, argv); }
