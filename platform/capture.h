// capture.h: RunProgram with a way to stop it from another thread (BackgroundProgram).
#pragma once
#include <string>
#include <vector>

#include "platform/dos.h"

// RunProgram, but readable data on stopFd (-1: none) kills the program and its process group
// while it runs: the run then says stopped. A stop that comes before the program started kills
// it as it starts.
CapturedRun RunProgramWithStop(const std::vector<std::string> &words, const std::string &directory,
                               size_t outputLimit, int stopFd);
