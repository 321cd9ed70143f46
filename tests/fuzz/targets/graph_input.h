// graph_input.h: an input of the call-graph fuzz targets read as a program model: modules
// (paths of any bytes), their functions, definitions and calls recorded as the scanners record
// them, references and lines (some naming nothing the model knows), and the views asked for:
// roots, callers trees, depth, excludes, library functions left out.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {
// Empties the model and fills it from the input; Views is set from it. The report's target.
std::string ModelFromInput(const uint8_t *data, size_t size);
}  // namespace fuzz
