// callerstree.cpp: a callers tree in the report: on a new page under its heading, the function
// in a box, the functions that call it one level further in, theirs, and so on, drawn with the
// diagram's boxes; a caller already on the path is marked "(RECURSIVE)" and not followed.
#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/RMStructs.h"
#include "engine/model/tables.h"
#include "engine/report/diagram.h"
#include "engine/report/reports.h"
#include "engine/views/graphwriter.h"

namespace {
void beginTree(WriterContext &c, size_t f) {
    StartReportSection();
    LeftMargin(c.out);
    std::fprintf(c.out, Msg(msg::CallersHeading), c.graph.functions[f].name.c_str());
    lineCnt += 2;
}

void box(WriterContext &c, const TreeBox &b) {
    const GraphFunction &fn = c.graph.functions[b.function];
    CONST_STRPTR module = b.recursive ? Msg(msg::Recursive) : fn.library() ? lib : c.graph.modules[fn.module].path.c_str();
    pblock(b.depth, fn.name.c_str(), module, b.count);
}
}  // namespace

const GraphWriter CallersTreeWriter = {"callers", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, beginTree, box,
                                       nullptr};
