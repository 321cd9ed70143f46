// callsindex.h: a lookup index over the calls lists a call scan appends to, so that recording a
// call finds its record, or links a new one behind the last, in one look instead of a walk of
// the caller's list. It is open only inside a Scope, while a scan records and nothing but the
// recording changes calls lists; outside one, and whenever it ran out of memory, the lists are
// walked as they always were. The answers are the same either way.
#pragma once
#include "RMStructs.h"

namespace calls_index {

class Scope {
public:
    Scope();
    ~Scope();
    Scope(const Scope &) = delete;
    Scope &operator=(const Scope &) = delete;
};

// The first record of name in the calls list of caller (FindFunction's answer).
Function *Find(Function *caller, CONST_STRPTR name);
// Links record behind the last record of the calls list of caller.
void Append(Function *caller, Function *record);

}  // namespace calls_index
