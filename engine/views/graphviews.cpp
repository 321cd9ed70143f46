// graphviews.cpp: the kept call graph's views written as their rows say: to their files, drawn
// by Graphviz's dot when the format asks for it and the picture is not too large for it, into
// a directory, or into the report.
#include "engine/views/graphviews.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string_view>
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/graph/views.h"
#include "engine/model/RMStructs.h"
#include "engine/nomemory.h"
#include "engine/ownedfile.h"
#include "engine/report/diagram.h"
#include "engine/streams.h"
#include "engine/userio.h"
#include "engine/views/dotlang.h"
#include "engine/views/graphwriter.h"
#include "engine/views/sizecheck.h"
#include "platform/dos.h"

namespace {
constexpr CONST_STRPTR DOT_PROGRAM = "dot";
constexpr CONST_STRPTR SCRATCH_DOT = "T:ramulet-graph.dot";
constexpr CONST_STRPTR SCRATCH_PICTURE = "T:ramulet-graph.";  // and the format's extension
// The window's picture has files of its own: a view saved while dot draws it never meets them.
constexpr CONST_STRPTR SHOWN_DOT = "T:ramulet-shown.dot";
constexpr CONST_STRPTR SHOWN_PNG = "T:ramulet-shown.png";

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
        LONG f = FindNamedFunction(g, name);
        bool again = false;
        for (size_t t : targets) again = again || t == static_cast<size_t>(f);
        if (f >= 0 && !again) targets.push_back(static_cast<size_t>(f));
    }
    return targets;
}

bool toStandardOutput(const GraphView &view, CONST_STRPTR path) {
    return view.standardOutput && StringComp(path, "-") == 0;
}

// The view could not be written to the standard output: told with its cause, unless the reader
// has gone (the end of a pipe closed), who wants nothing more.
void tellStandardOutput(CONST_STRPTR view, int err) {
    if (err != EPIPE) tell(msg::StandardOutputFailed, view, std::strerror(err ? err : EIO));
}

// Runs one writer into path, written whole or not at all (or, as the view named, to the standard
// output).
bool writeView(CONST_STRPTR path, bool toStdout, const GraphWriter &writer, const GraphSelection &shown,
               const std::vector<size_t> &trees, CONST_STRPTR view = "") {
    FILE *out = toStdout ? stdout : FopenTemp(path, true);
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
    if (toStdout) {
        errno = ok ? 0 : errno;  // a write that failed left its reason
        ok = std::fflush(stdout) == 0 && !std::ferror(stdout) && ok;
        if (!ok) tellStandardOutput(view, errno);
        return ok;
    }
    if (ok)
        ok = CommitTemp(out) == 0;
    else
        AbandonTemp(out);
    if (!ok) tell(msg::CouldNotOpenWrite, path);
    return ok;
}

bool graphvizFound() {
    if (GraphvizAvailable()) return true;
    DisplayAarrgghh(Msg(msg::NeedGraphviz), Msg(msg::SystemProblem));
    return false;
}

// dot -Tformat -o picture source: the words of dot's command.
std::vector<std::string> dotWords(GraphFormat format, CONST_STRPTR picture, CONST_STRPTR source) {
    return {DOT_PROGRAM, std::string("-T") + extensionOf(format), "-o", ResolvePath(picture), ResolvePath(source)};
}

// How dot's run ended; a failure names what the user asked for (shown), not the scratch file,
// with dot's own words.
bool dotEnded(const CapturedRun &run, CONST_STRPTR shown) {
    if (run.noMemory) throw std::bad_alloc();  // told as memory running out, like the rest of the view
    if (run.started && run.status == 0) return true;
    std::string said = run.started ? DotSaid(run.errors) : run.problem;
    if (said.empty()) tell(msg::DotFailed, shown, static_cast<long>(run.status));
    else tell(msg::DotSaid, shown, said.c_str());
    return false;
}

// dot -Tformat -o picture source, both in the scratch directory.
bool runDot(GraphFormat format, const std::string &picture, CONST_STRPTR shown) {
    if (!graphvizFound()) return false;
    return dotEnded(RunProgram(dotWords(format, picture.c_str(), SCRATCH_DOT), "", DOT_OUTPUT_LIMIT), shown);
}

// Copies a drawn picture to its place, whole or not at all.
bool copyFile(const std::string &from, CONST_STRPTR to) {
    OwnedFile in(Fopen(from.c_str(), "rb"));
    FILE *out = in ? FopenTemp(to, true) : nullptr;
    bool ok = out && CopyStream(in.get(), out);
    in.reset();
    if (out && ok) ok = CommitTemp(out) == 0;
    else if (out) AbandonTemp(out);
    if (!ok) tell(msg::CouldNotOpenWrite, to);
    return ok;
}

// What a drawn view's picture shows: the modules, the callers of the callers trees' functions,
// or the calls from the roots down.
PictureKind kindOf(const GraphView &view) {
    if (view.writer == &ModuleGraphWriter) return PictureKind::Modules;
    if (view.shows == ViewShows::CallersOrRootsDown && !Views.callers.empty()) return PictureKind::Callers;
    return PictureKind::Calls;
}

// A picture that dot is not given: its size, and the options that would make it drawable.
bool fitsToDraw(CONST_STRPTR path, const GraphView &view, const GraphSelection &shown) {
    const CallGraph &g = KeptCallGraph();
    PictureKind kind = kindOf(view);
    PictureSize size = SizeOfPicture(g, shown, Views, kind);
    if (Drawable(size, Views)) return true;
    std::vector<size_t> starts = kind == PictureKind::Callers ? callersTargets(g) : g.roots;
    std::string options;
    for (const std::string &o : DrawableWith(g, starts, Views, kind)) options += (options.empty() ? "" : ", ") + o;
    std::string advice(Msg(msg::NothingDrawable));
    if (!options.empty()) {
        ComposeMessage(msg::DrawableWith, options.c_str());
        advice = ErrMsg;
    }
    tell(msg::PictureTooLarge, path, static_cast<long>(size.nodes), static_cast<long>(size.edges),
         static_cast<long>(Views.maxNodes), advice.c_str());
    return false;
}

// A drawn view: the DOT text, then dot's drawing of it in the file's format (copied to path),
// when it is not too large to draw.
bool writePicture(CONST_STRPTR path, const GraphView &view, const GraphSelection &shown,
                  const std::vector<size_t> &trees) {
    GraphFormat format = GraphFormatOf(path);
    if (!SuitsView(view, path) || format == GraphFormat::Unknown) {
        tell(msg::UnknownGraphFormat, path);
        return false;
    }
    if (!NeedsGraphviz(format)) return writeView(path, false, *view.writer, shown, trees);
    if (!fitsToDraw(path, view, shown)) return false;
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

// The window's picture up to dot: Graphviz there, the size checked, the DOT text written.
bool preparePicture(const GraphView &view, CONST_STRPTR shown, PictureJob &job) {
    job.shown = shown ? shown : "";
    job.png = ResolvePath(SHOWN_PNG);
    GraphSelection selected = selectionOf(view);
    if (!graphvizFound() || !fitsToDraw(job.shown.c_str(), view, selected) ||
        !writeView(SHOWN_DOT, false, *view.writer, selected, treesOf(view)))
        return false;
    job.words = dotWords(GraphFormat::Png, SHOWN_PNG, SHOWN_DOT);
    return true;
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
        return writeView(path, toStandardOutput(view, path), *view.writer, shown, trees, std::string(view.name).c_str());
    });
}

bool PreparePicture(const GraphView &view, CONST_STRPTR shown, PictureJob &job) {
    return guarded([&] { return preparePicture(view, shown, job); });
}

bool PictureDrawn(const PictureJob &job, const CapturedRun &run) {
    if (run.stopped) return false;  // the user stopped it: nothing to tell
    return GuardMemory([&] { return dotEnded(run, job.shown.c_str()); }, [] {
        TellOutOfMemory();
        return false;
    });
}

bool DrawViewPicture(const GraphView &view, std::string &png) {
    return guarded([&] {
        png = ResolvePath(SHOWN_PNG);
        PictureJob job;
        return preparePicture(view, png.c_str(), job) &&
               dotEnded(RunProgram(job.words, "", DOT_OUTPUT_LIMIT), job.shown.c_str());
    });
}
