// graphviews.cpp: the kept call graph's views written to their files, drawn by Graphviz's dot
// when the format asks for it and the picture is not too large; the HTML site written whole
// into its directory; the callers trees written into the report.
#include "engine/views/graphviews.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <new>
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/graph/views.h"
#include "engine/model/RMStructs.h"
#include "engine/nomemory.h"
#include "engine/ownedfile.h"
#include "engine/streams.h"
#include "engine/userio.h"
#include "engine/views/graphwriter.h"
#include "engine/views/htmlsite.h"
#include "engine/views/sizecheck.h"
#include "platform/dos.h"
#include "platform/intuition.h"
#include "platform/wholedirs.h"

namespace {
constexpr CONST_STRPTR DOT_PROGRAM = "dot";
constexpr CONST_STRPTR SCRATCH_DOT = "T:ramulet-graph.dot";
constexpr CONST_STRPTR SCRATCH_PICTURE = "T:ramulet-graph.";  // and the format's extension
constexpr CONST_STRPTR SCRATCH_DOT_ERRORS = "T:ramulet-graph.err";  // what dot says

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
        LONG f = g.find(name);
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

// The first line dot wrote that says "Error", else its first line; "" when it said nothing.
std::string dotSaid() {
    OwnedFile in(Fopen(SCRATCH_DOT_ERRORS, "rb"));
    std::string text;
    if (!in || !AppendStream(in.get(), text)) return {};
    std::string first;
    for (size_t at = 0; at < text.size();) {
        size_t end = std::min(text.find('\n', at), text.size());
        std::string line = text.substr(at, end - at);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (line.find("Error") != std::string::npos) return line;
        if (first.empty()) first = line;
        at = end + 1;
    }
    return first;
}

// dot -Tformat -o picture source, both in the scratch directory; a failure names the file the
// user asked for (shown), not the scratch file, with dot's own words.
bool runDot(GraphFormat format, const std::string &picture, CONST_STRPTR shown) {
    if (!GraphvizAvailable()) {
        DisplayAarrgghh(Msg(msg::NeedGraphviz), Msg(msg::SystemProblem));
        return false;
    }
    std::string line = CommandLineOf({DOT_PROGRAM, std::string("-T") + extensionOf(format), "-o",
                                      ResolvePath(picture.c_str()), ResolvePath(SCRATCH_DOT)});
    TagItem tags[] = {{SYS_ErrorKept, reinterpret_cast<uintptr_t>(SCRATCH_DOT_ERRORS)}, {TAG_DONE, 0}};
    LONG rc = line.empty() ? -1 : System(line.c_str(), tags);
    if (rc != 0) {
        std::string said = rc > 0 ? dotSaid() : std::string();
        if (said.empty()) tell(msg::DotFailed, shown, static_cast<long>(rc));
        else tell(msg::DotSaid, shown, said.c_str());
    }
    DeleteFile(SCRATCH_DOT_ERRORS);
    return rc == 0;
}

// A picture that dot is not given: its size, and the options that would make it drawable.
bool fitsToDraw(CONST_STRPTR path, const GraphSelection &shown, PictureKind kind) {
    const CallGraph &g = KeptCallGraph();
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

// A picture of the given format: the DOT text, then dot's drawing of it (copied to path) when
// it is not too large to draw.
bool writePicture(CONST_STRPTR path, GraphFormat format, const GraphWriter &writer, const GraphSelection &shown,
                  PictureKind kind) {
    if (format == GraphFormat::Unknown) {
        tell(msg::UnknownGraphFormat, path);
        return false;
    }
    if (!NeedsGraphviz(format)) return writeView(path, writer, shown, {});
    if (!fitsToDraw(path, shown, kind)) return false;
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
PictureKind graphKind() { return Views.callers.empty() ? PictureKind::Calls : PictureKind::Callers; }

// An existing directory that a site may replace: an empty one, or one that holds a site.
bool mayReplace(CONST_STRPTR path) {
    DirectoryFacts facts = ExamineDirectory(path);
    if (!facts.exists) return true;
    if (facts.link || !facts.directory) return false;
    return facts.empty || ExamineFile((std::string(path) + "/" + SITE_MARKER).c_str()).regular;
}

// The site built in a new directory beside path, which then takes path's place.
bool writeSite(CONST_STRPTR path) {
    if (!mayReplace(path)) {
        tell(msg::SiteNotOurs, path);
        return false;
    }
    std::string temp = MakeTempDirectory(path);
    if (temp.empty()) {
        tell(msg::CouldNotOpenWrite, path);
        return false;
    }
    std::string failed;
    bool ok = false;
    try {
        ok = WriteSitePages(KeptCallGraph(), Views, temp, GraphvizAvailable(), failed);
    } catch (...) {  // memory ran out: nothing half written is kept; told by guarded()
        AbandonTempDirectory(temp);
        throw;
    }
    std::string shown = failed.empty() ? std::string(path) : std::string(path) + "/" + failed;
    if (ok && !mayReplace(path)) {  // something else took its place meanwhile
        AbandonTempDirectory(temp);
        tell(msg::SiteNotOurs, path);
        return false;
    }
    if (ok) ok = CommitTempDirectory(temp, path) == 0;
    else AbandonTempDirectory(temp);
    if (!ok) tell(msg::CouldNotOpenWrite, shown.c_str());
    return ok;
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
    return guarded([&] { return writePicture(path, GraphFormatOf(path), DotWriter, graphSelection(), graphKind()); });
}

bool WriteModuleGraphFile(CONST_STRPTR path) {
    return guarded([&] {
        const CallGraph &g = KeptCallGraph();
        return writePicture(path, GraphFormatOf(path), ModuleGraphWriter, SelectDown(g, g.roots, Views),
                            PictureKind::Modules);
    });
}

bool WriteJsonFile(CONST_STRPTR path) {
    return guarded([&] {
        const CallGraph &g = KeptCallGraph();
        return writeView(path, JsonWriter, SelectAll(g), callersTargets(g));
    });
}

bool WriteTreeFile(CONST_STRPTR path) {
    return guarded([&] {
        const CallGraph &g = KeptCallGraph();
        return writeView(path, TreeWriter, SelectAll(g), callersTargets(g));
    });
}

bool WriteHtmlSite(CONST_STRPTR path) {
    return guarded([&] { return writeSite(path); });
}

bool DrawGraphPicture(std::string &png) {
    return guarded([&] {
        png = std::string(SCRATCH_PICTURE) + extensionOf(GraphFormat::Png);
        GraphSelection shown = graphSelection();
        bool ok = fitsToDraw(png.c_str(), shown, graphKind()) && writeView(SCRATCH_DOT, DotWriter, shown, {}) &&
                  runDot(GraphFormat::Png, png, png.c_str());
        png = ResolvePath(png.c_str());
        return ok;
    });
}
