// viewmenu.cpp: the menu items that show and save the views of the last profile. The picture
// is drawn by dot in the background while the event loop goes on serving the window.
#include "gui/viewmenu.h"

#include <cstdio>
#include <memory>
#include <string>

#include "GlobalObjects/BufferSizes.h"
#include "GlobalObjects/CommonFuncs.h"
#include "engine/graph/callgraph.h"
#include "engine/streams.h"
#include "engine/views/graphviews.h"
#include "gui/filelist.h"
#include "gui/questions.h"
#include "gui/startup.h"
#include "gui/window.h"
#include "platform/dos.h"
#include "platform/exec.h"

namespace {
std::string reportName;  // the last complete report

// The picture being drawn: dot's run in the background, the signal its end sends, the title
// the window shows meanwhile.
struct Drawing {
    PictureJob job;
    std::unique_ptr<BackgroundProgram> dot;
    BYTE signal = -1;
    std::string title, graphTitle;
    ~Drawing() {
        dot.reset();  // stopped and waited for before its signal goes
        FreeSignal(signal);
    }
};
std::unique_ptr<Drawing> drawing;

// The text of a file, with form feeds as empty lines for the text window; false when it
// cannot be read.
bool readReport(const std::string &name, std::string &text) {
    FILE *in = Fopen(name.c_str(), "rb");
    if (!in) return false;
    bool ok = AppendStream(in, text);
    std::fclose(in);
    for (char &c : text)
        if (c == '\f') c = '\n';
    return ok;
}

void cannotShow(const std::string &name) {
    ComposeMessage(msg::CouldNotOpenRead, name.c_str());
    DisplayAarrgghh(ErrMsg, Msg(msg::SystemProblem));
}

// The view of that name in the view table: the window offers these by name.
const GraphView &view(const char *name) { return *FindGraphView(name); }

// The file requester's pattern for a view's file: #?.json, #?.(dot|svg|png|pdf).
std::string patternOf(const GraphView &v) {
    std::string alternatives(v.extensions);
    for (char &c : alternatives)
        if (c == ' ') c = '|';
    bool several = alternatives.find('|') != std::string::npos;
    return "#?." + (several ? "(" + alternatives + ")" : alternatives);
}

// Asks for a file of the view and writes the view into it.
void saveView(const GraphView &v, LONG title) {
    char path[NAME_BUFFER];
    if (AskForFile(path, Msg(title), patternOf(v).c_str()) > 1) WriteGraphView(v, path);
}

std::string rootNames() {
    const CallGraph &g = KeptCallGraph();
    std::string names;
    for (size_t r : g.roots) names += (names.empty() ? "" : ", ") + g.functions[r].name;
    return names;
}

// Every view item of the menu table.
void enableViews(bool on) {
    for (UWORD code : MenuNumbers(MenuKind::View)) {
        if (on)
            OnMenu(RMWnd, code);
        else
            OffMenu(RMWnd, code);
    }
}

// dot's run, and the window's title saying so, from now on.
void startDrawing(std::unique_ptr<Drawing> d) {
    d->signal = AllocSignal(-1);
    ULONG ended = d->signal >= 0 ? 1u << d->signal : 0;
    d->dot = std::make_unique<BackgroundProgram>(d->job.words, "", DOT_OUTPUT_LIMIT, ended);
    ComposeMessage(msg::ReportGraphName, FilePart(reportName.c_str()));  // the title holds 79 characters
    std::string graph = ErrMsg;
    ComposeMessage(msg::DrawingPicture, graph.c_str());
    d->title = ErrMsg;
    ShowStatus(d->title.c_str());
    drawing = std::move(d);
    if (ended) return;
    drawing->dot->Result();  // no signal to be had: dot is waited for here
    PictureSignalled();
}
}  // namespace

LONG RMShowReportMI() {
    std::string text;
    if (!readReport(reportName, text)) {
        cannotShow(reportName);
        return 1;
    }
    ComposeMessage(msg::ReportWindowTitle, reportName.c_str());
    if (!ShowTextWindow(RMWnd, {ErrMsg, text, Msg(msg::FindLabel), Msg(msg::NotFound)})) cannotShow(reportName);
    return 1;
}

LONG RMShowGraphMI() {
    if (drawing) return 1;  // one picture at a time: the title says it is being drawn
    auto d = std::make_unique<Drawing>();
    ComposeMessage(msg::ReportGraphName, reportName.c_str());
    std::string shown = ErrMsg;  // what the user asked for names the picture in every message
    if (!PreparePicture(view("graph"), shown.c_str(), d->job)) return 1;  // told why
    ComposeMessage(msg::GraphWindowTitle, rootNames().c_str());
    d->graphTitle = ErrMsg;
    startDrawing(std::move(d));
    return 1;
}

ULONG PictureSignals() { return drawing && drawing->signal >= 0 ? 1u << drawing->signal : 0; }

LONG PictureSignalled() {
    if (!drawing || !drawing->dot->Ended()) return 1;
    const CapturedRun &run = drawing->dot->Result();  // ended: the signal came after it
    std::unique_ptr<Drawing> d = std::move(drawing);
    RestoreTitle();
    if (!PictureDrawn(d->job, run)) return 1;  // told why, unless it was stopped
    if (!ShowPictureWindow(RMWnd, {d->graphTitle, d->job.png, Msg(msg::ZoomIn), Msg(msg::ZoomOut), Msg(msg::ZoomFit)}))
        cannotShow(d->job.png);
    return 1;
}

LONG StopPicture() {
    if (!drawing) return 1;
    drawing.reset();  // dot is stopped, and nothing is shown
    RestoreTitle();
    return 1;
}

void KeepPictureTitle() {
    if (drawing && RMWnd && (!RMWnd->Title || drawing->title != RMWnd->Title)) ShowStatus(drawing->title.c_str());
}

LONG RMSaveGraphMI() {
    saveView(view("graph"), msg::SaveGraphTitle);
    return 1;
}

LONG RMSaveJsonMI() {
    saveView(view("json"), msg::SaveJsonTitle);
    return 1;
}

LONG RMSaveHtmlMI() {
    char directory[NAME_BUFFER];
    if (AskForDirectory(directory, Msg(msg::SaveHtmlTitle)) > 1)
        WriteGraphView(view("html"), directory);  // tells a failure itself
    return 1;
}

void ProfileMade(CONST_STRPTR output, CONST_STRPTR suffix, LONG result) {
    StopPicture();  // a picture of the graph before is no longer wanted
    // The engine keeps a call graph only after a report written whole; a run answered ABORT
    // gives 0 too, but no graph.
    bool complete = result == 0 && HaveCallGraph();
    reportName = complete ? std::string(output ? output : "") + (suffix ? suffix : "") : std::string();
    enableViews(complete);
}

void ForgetProfile() {
    StopPicture();
    reportName.clear();
    enableViews(false);
}
