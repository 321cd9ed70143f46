// dotlang.cpp: quoting and the common header of the Graphviz writers.
#include "engine/views/dotlang.h"

std::string DotQuoted(std::string_view text) {
    std::string q = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') q += '\\';
        q += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    return q + '"';
}

std::string LinesText(const std::vector<LONG> &lines) {
    std::string text;
    for (LONG line : lines) text += (text.empty() ? (lines.size() > 1 ? "lines " : "line ") : ", ") + std::to_string(line);
    return text;
}

void DotBegin(FILE *out, std::string_view name) {
    std::fprintf(out, "digraph %s {\n", DotQuoted(name).c_str());
    std::fputs("    graph [fontname=\"Helvetica\", fontsize=11];\n"
               "    node [fontname=\"Helvetica\", fontsize=10, shape=box];\n"
               "    edge [fontname=\"Helvetica\", fontsize=9];\n",
               out);
}
