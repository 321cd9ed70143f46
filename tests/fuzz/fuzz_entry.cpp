// fuzz_entry.cpp: libFuzzer's entry point for one fuzz target, chosen when it is compiled
// (FUZZ_TARGET names the target function of targets.h).
#include "tests/fuzz/targets/targets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) { return FUZZ_TARGET(data, size); }
