// new_failure.cpp: the replaceable global operator new and delete of the robustness tests,
// over malloc and free, counted, with the Nth allocation failing on request.
#include "tests/robustness/new_failure.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<long> made{0}, live{0}, failing{0};  // the parallel build allocates in its threads
}

namespace new_test {
void FailNewAt(long n) { failing = n > 0 ? made + n : 0; }
long NewsMade() { return made; }
long LiveNews() { return live; }
void ResetNewCounters() {
    made = 0;
    failing = 0;
}
}  // namespace new_test

void *operator new(std::size_t size) {
    long n = ++made;
    if (n == failing) throw std::bad_alloc();
    void *p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    ++live;
    return p;
}
void *operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void *p) noexcept {
    if (!p) return;
    --live;
    std::free(p);
}
void operator delete[](void *p) noexcept { ::operator delete(p); }
void operator delete(void *p, std::size_t) noexcept { ::operator delete(p); }
void operator delete[](void *p, std::size_t) noexcept { ::operator delete(p); }
