// new_failure.h: the robustness tests' own operator new and delete, which count the
// allocations of the standard library's strings and containers and can make the Nth one throw
// std::bad_alloc: the new code's allocations fail in turn as AllocVec's do (exec.h).
#pragma once

namespace new_test {
void FailNewAt(long n);  // the nth operator new from now throws std::bad_alloc (1 = the next); 0 = none
long NewsMade();         // operator new calls since the last reset
long LiveNews();         // blocks from operator new not yet deleted
void ResetNewCounters();
}  // namespace new_test
