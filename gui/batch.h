// batch.h: Ramulet without a window: the window's commands run on the headless backend.
// Exit status: 0 report written and no problem shown, 10 a problem, 20 start-up failed.
#pragma once

constexpr int BATCH_OK = 0;
constexpr int BATCH_PROBLEM = 10;
constexpr int BATCH_STARTUP_FAILED = 20;

// True when argv asks for batch mode (--batch or --help).
bool WantsBatchMode(int argc, char **argv);
int RamuletBatchMain(int argc, char **argv);
void PrintBatchUsage();
