// batch.h: Ramulet without a window: the window's commands run on the headless backend.
#pragma once

// Exit status: the report complete; complete but for sources skipped (--keep-going); no
// complete report; could not start.
constexpr int BATCH_OK = 0;
constexpr int BATCH_SKIPPED = 5;
constexpr int BATCH_PROBLEM = 10;
constexpr int BATCH_STARTUP_FAILED = 20;

// True when argv asks for batch mode or its help or version (--batch, --help, -h, --version,
// also written as batch mode reads options: --he, -vh). Read, like the help, from the option
// rows (batchoptions.cpp).
bool WantsBatchMode(int argc, char **argv);
int RamuletBatchMain(int argc, char **argv);
// Said by a program that ends as soon as RamuletBatchMain returns: a run whose model is large
// then ends the process itself once its outputs are done (EndProcessNow), as taking the model
// apart would only cost time.
void LetBatchEndTheProcess();
void PrintBatchUsage();
