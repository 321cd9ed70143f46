// model_check.h: the program model's invariants, checked by the fuzz targets after a read or
// a run: tables filled from their first slot, unique names of at most 511 bytes, flat-table
// entries pointing at names the model owns.
#pragma once

namespace fuzz {
// entriesOnRecords: every flat-table name is a record's name (true until a diagram detaches
// calls lists, whose names then live on out of the model's reach).
void CheckModel(const char *target, bool entriesOnRecords);
}
