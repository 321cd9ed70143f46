// graphviews.cpp: the kept call graph's views written as their rows say: to their files, drawn
// by Graphviz's dot when the format asks for it, into a directory, or into the report.
#include "engine/views/graphviews.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string_view>
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/graph/views.h"
#include "engine/model/RMStructs.h"
#include "engine/nomemory.h"
#include "engine/ownedfile.h"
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

// The name's extension: what follows the last '.' of its file part; null when it has none.
CONST_STRPTR extensionIn(CONST_STRPTR path) {
    CONST_STRPTR dot = nullptr;
    for (CONST_STRPTR p = FilePart(path ? path : ""); *p; ++p)
        if (*p == '.') dot = p;
    return dot ? dot + 1 : nullptr;
}

template <typename... Args> void tell(LONG message, Args... args) {
    ComposeMessage(message, args...);
    DisplayAarrgghh(ErrMsg, Msg(msg::SystemProblem));
}

std::vector<size_t> callersTargets(const CallGraph &g) {
    std::vector<size_t> targets;
    for (const std::string &name : Views.callers) {
        LONG f = g.find(name);
        bool again = false;
        for (size_t t : targets) again = again || t == static_cast<size_t>(f);
        if (f >= 0 && !again) targets.push_back(static_cast<size_t>(f));
    }
    return targets;
}

bool toStandardOutput(const GraphView &view, CONST_STRPTR path) {
    return view.standardOutput && StringComp(path, "-") == 0;
}

// Runs one writer into path, written whole or not at all (or to the standard output).
bool writeView(CONST_STRPTR path, bool toStdout, const GraphWriter &writer, const GraphSelection &shown,
               const std::vector<size_t> &trees) {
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

// A drawn view: the DOT text, then dot's drawing of it in the file's format (copied to path).
bool writePicture(CONST_STRPTR path, const GraphView &view, const GraphSelection &shown,
                  const std::vector<size_t> &trees) {
    GraphFormat format = GraphFormatOf(path);
    if (!SuitsView(view, path) || format == GraphFormat::Unknown) {
        tell(msg::UnknownGraphFormat, path);
        return false;
    }
    if (!NeedsGraphviz(format)) return writeView(path, false, *view.writer, shown, trees);
    std::string picture = std::string(SCRATCH_PICTURE) + extensionOf(format);
    return writeView(SCRATCH_DOT, false, *view.writer, shown, trees) && runDot(format, picture, path) &&
           copyFile(picture, path);
}

// A directory view: its writer makes the directory and its files, and tells what fails.
bool writeDirectory(CONST_STRPTR path, const GraphView &view, const GraphSelection &shown,
                    const std::vector<size_t> &trees) {
    std::string directory = ResolvePath(path);
    if (directory.empty()) {
        tell(msg::CouldNotOpenWrite, path);
        return false;
    }
    try {
        WriterContext context{KeptCallGraph(), shown, Views, trees, nullptr, {}, directory};
        return RunWriter(*view.writer, context);
    } catch (const std::bad_alloc &) {
        throw;  // told by guarded()
    } catch (const std::exception &) {
        tell(msg::CouldNotOpenWrite, path);
        return false;
    }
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

GraphSelection selectionOf(const GraphView &view) {
    const CallGraph &g = KeptCallGraph();
    if (view.shows == ViewShows::Everything) return SelectAll(g);
    if (view.shows == ViewShows::CallersOrRootsDown && !Views.callers.empty())
        return SelectUp(g, callersTargets(g), Views);
    return SelectDown(g, g.roots, Views);
}

std::vector<size_t> treesOf(const GraphView &view) {
    return view.trees ? callersTargets(KeptCallGraph()) : std::vector<size_t>{};
}
}  // namespace

GraphFormat GraphFormatOf(CONST_STRPTR path) {
    CONST_STRPTR extension = extensionIn(path);
    for (const FormatName &f : FORMATS)
        if (extension && StringIComp(extension, f.extension) == 0) return f.format;
    return GraphFormat::Unknown;
}

bool NeedsGraphviz(GraphFormat format) { return format != GraphFormat::Dot; }
bool GraphvizAvailable() { return ProgramAvailable(DOT_PROGRAM); }

bool SuitsView(const GraphView &view, CONST_STRPTR path) {
    if (!view.drawnByDot) return true;
    CONST_STRPTR extension = extensionIn(path);
    std::string_view offered = view.extensions;
    while (extension && !offered.empty()) {
        size_t blank = offered.find(' ');
        std::string one(offered.substr(0, blank));
        if (!one.empty() && StringIComp(extension, one.c_str()) == 0) return true;
        offered = blank == std::string_view::npos ? std::string_view() : offered.substr(blank + 1);
    }
    return false;
}

bool ViewNeedsGraphviz(const GraphView &view, CONST_STRPTR path) {
    return view.drawnByDot && NeedsGraphviz(GraphFormatOf(path));
}

void PrintCallersTrees() {
    if (!outputFP || Views.callers.empty() || !HaveCallGraph()) return;
    for (const GraphView &view : GraphViews()) {
        if (view.target != ViewTarget::Report) continue;
        GraphSelection shown = selectionOf(view);  // out of memory: the profile run fails as a whole
        WriterContext context{KeptCallGraph(), shown, Views, treesOf(view), outputFP, {}};
        RunWriter(*view.writer, context);
    }
}

bool WriteGraphView(const GraphView &view, CONST_STRPTR path) {
    return guarded([&] {
        GraphSelection shown = selectionOf(view);
        std::vector<size_t> trees = treesOf(view);
        if (view.target == ViewTarget::Directory) return writeDirectory(path, view, shown, trees);
        if (view.drawnByDot) return writePicture(path, view, shown, trees);
        return writeView(path, toStandardOutput(view, path), *view.writer, shown, trees);
    });
}

bool DrawViewPicture(const GraphView &view, std::string &png) {
    return guarded([&] {
        png = std::string(SCRATCH_PICTURE) + extensionOf(GraphFormat::Png);
        bool ok = writeView(SCRATCH_DOT, false, *view.writer, selectionOf(view), treesOf(view)) &&
                  runDot(GraphFormat::Png, png, png.c_str());
        png = ResolvePath(png.c_str());
        return ok;
    });
}
