// graphviews.cpp: the kept call graph's views written to their files, drawn by Graphviz's dot
// when the format asks for it; the callers trees written into the report.
#include "engine/views/graphviews.h"

#include <cstdio>
#include <exception>
#include <new>
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/graph/views.h"
#include "engine/model/RMStructs.h"
#include "engine/nomemory.h"
#include "engine/ownedfile.h"
#include "engine/report/diagram.h"
#include "engine/streams.h"
#include "engine/userio.h"
#include "engine/views/graphwriter.h"
#include "platform/dos.h"

namespace {
constexpr CONST_STRPTR DOT_PROGRAM = "dot";
constexpr CONST_STRPTR SCRATCH_DOT = "T:ramulet-graph.dot";
constexpr CONST_STRPTR SCRATCH_PICTURE = "T:ramulet-graph.";  // and the format's extension

struct FormatName {
    GraphFormat format;
    CONST_STRPTR extension;
};
constexpr FormatName FORMATS[] = {
    {GraphFormat::Dot, "dot"}, {GraphFormat::Svg, "svg"}, {GraphFormat::Png, "png"}, {GraphFormat::Pdf, "pdf"}};

CONST_STRPTR extensionOf(GraphFormat format) {
    for (const FormatName &f : FORMATS)
        if (f.format == format) return f.extension;
    return "";
}

template <typename... Args> void tell(LONG message, Args... args) {
    ComposeMessage(message, args...);
    DisplayAarrgghh(ErrMsg, Msg(msg::SystemProblem));
}

std::vector<size_t> callersTargets(const CallGraph &g) {
    std::vector<size_t> targets;
    for (const std::string &name : Views.callers) {
        LONG f = FindNamedFunction(g, name);
        bool again = false;
        for (size_t t : targets) again = again || t == static_cast<size_t>(f);
        if (f >= 0 && !again) targets.push_back(static_cast<size_t>(f));
    }
    return targets;
}

// Runs one writer into path, written whole or not at all ("-": the standard output).
bool writeView(CONST_STRPTR path, const GraphWriter &writer, const GraphSelection &shown,
               const std::vector<size_t> &trees) {
    bool toStdout = StringComp(path, "-") == 0;
    FILE *out = toStdout ? stdout : FopenTemp(path);
    if (!out) {
        tell(msg::CouldNotOpenWrite, path);
        return false;
    }
    bool ok = false;
    try {
        WriterContext context{KeptCallGraph(), shown, Views, trees, out, {}};
        ok = RunWriter(writer, context);
    } catch (const std::bad_alloc &) {  // nothing half written is kept; told by guarded()
        if (!toStdout) AbandonTemp(out);
        throw;
    } catch (const std::exception &) {
        ok = false;
    }
    if (toStdout)
        ok = std::fflush(stdout) == 0 && ok;
    else if (ok)
        ok = CommitTemp(out) == 0;
    else
        AbandonTemp(out);
    if (!ok) tell(msg::CouldNotOpenWrite, path);
    return ok;
}

// dot -Tformat -o picture source, both in the scratch directory; a failure names the file the
// user asked for (shown), not the scratch file.
bool runDot(GraphFormat format, const std::string &picture, CONST_STRPTR shown) {
    if (!GraphvizAvailable()) {
        DisplayAarrgghh(Msg(msg::NeedGraphviz), Msg(msg::SystemProblem));
        return false;
    }
    std::string line = CommandLineOf({DOT_PROGRAM, std::string("-T") + extensionOf(format), "-o",
                                      ResolvePath(picture.c_str()), ResolvePath(SCRATCH_DOT)});
    LONG rc = line.empty() ? -1 : System(line.c_str(), nullptr);
    if (rc != 0) tell(msg::DotFailed, shown, static_cast<long>(rc));
    return rc == 0;
}

// Copies a drawn picture to its place, whole or not at all.
bool copyFile(const std::string &from, CONST_STRPTR to) {
    OwnedFile in(Fopen(from.c_str(), "rb"));
    FILE *out = in ? FopenTemp(to) : nullptr;
    bool ok = out && CopyStream(in.get(), out);
    in.reset();
    if (out && ok) ok = CommitTemp(out) == 0;
    else if (out) AbandonTemp(out);
    if (!ok) tell(msg::CouldNotOpenWrite, to);
    return ok;
}

// A picture of the given format: the DOT text, then dot's drawing of it (copied to path).
bool writePicture(CONST_STRPTR path, GraphFormat format, const GraphWriter &writer, const GraphSelection &shown) {
    if (format == GraphFormat::Unknown) {
        tell(msg::UnknownGraphFormat, path);
        return false;
    }
    if (!NeedsGraphviz(format)) return writeView(path, writer, shown, {});
    std::string picture = std::string(SCRATCH_PICTURE) + extensionOf(format);
    return writeView(SCRATCH_DOT, writer, shown, {}) && runDot(format, picture, path) && copyFile(picture, path);
}

bool haveGraph() {
    if (!HaveCallGraph()) DisplayAarrgghh(Msg(msg::NoGraph), Msg(msg::SystemProblem));
    return HaveCallGraph();
}

// A view of the kept graph: told when there is no graph or memory runs out (the file being
// written is dropped on the way, an old one stays).
template <typename Write> bool guarded(Write write) {
    if (!haveGraph()) return false;
    return GuardMemory(write, [] {
        TellOutOfMemory();
        return false;
    });
}

GraphSelection graphSelection() {
    const CallGraph &g = KeptCallGraph();
    return Views.callers.empty() ? SelectDown(g, g.roots, Views) : SelectUp(g, callersTargets(g), Views);
}
}  // namespace

GraphFormat GraphFormatOf(CONST_STRPTR path) {
    CONST_STRPTR name = FilePart(path ? path : "");
    CONST_STRPTR dot = nullptr;
    for (CONST_STRPTR p = name; *p; ++p)
        if (*p == '.') dot = p;
    for (const FormatName &f : FORMATS)
        if (dot && StringIComp(dot + 1, f.extension) == 0) return f.format;
    return GraphFormat::Unknown;
}

bool NeedsGraphviz(GraphFormat format) { return format != GraphFormat::Dot; }
bool GraphvizAvailable() { return ProgramAvailable(DOT_PROGRAM); }

void PrintCallersTrees() {
    if (!outputFP || Views.callers.empty() || !HaveCallGraph()) return;
    const CallGraph &g = KeptCallGraph();
    GraphSelection none = SelectAll(g);  // out of memory: the profile run fails as a whole
    WriterContext context{g, none, Views, callersTargets(g), outputFP, {}};
    RunWriter(CallersTreeWriter, context);
}

bool WriteGraphFile(CONST_STRPTR path) {
    return guarded([&] { return writePicture(path, GraphFormatOf(path), DotWriter, graphSelection()); });
}

bool WriteModuleGraphFile(CONST_STRPTR path) {
    return guarded([&] {
        const CallGraph &g = KeptCallGraph();
        return writePicture(path, GraphFormatOf(path), ModuleGraphWriter, SelectDown(g, g.roots, Views));
    });
}

bool WriteJsonFile(CONST_STRPTR path) {
    return guarded([&] {
        const CallGraph &g = KeptCallGraph();
        return writeView(path, JsonWriter, SelectAll(g), callersTargets(g));
    });
}

bool DrawGraphPicture(std::string &png) {
    return guarded([&] {
        png = std::string(SCRATCH_PICTURE) + extensionOf(GraphFormat::Png);
        bool ok = writeView(SCRATCH_DOT, DotWriter, graphSelection(), {}) && runDot(GraphFormat::Png, png, png.c_str());
        png = ResolvePath(png.c_str());
        return ok;
    });
}
