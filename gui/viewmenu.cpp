// viewmenu.cpp: the menu items that show and save the views of the last profile.
#include "gui/viewmenu.h"

#include <cstdio>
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

namespace {
std::string reportName;  // the last complete report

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

// The shared file requester for a view to save. It starts in the current drawer rather than
// RAM: (the shared drawer of the other requesters, put back after), whose files go with the run.
LONG askForViewFile(STRPTR path, LONG title, CONST_STRPTR pattern) {
    const TagItem *shared = FindTagItem(ASLFR_InitialDrawer, FileTags.data());
    uintptr_t drawer = shared ? shared->ti_Data : 0;
    SetTagItem(FileTags.data(), ASLFR_InitialDrawer, reinterpret_cast<uintptr_t>(""));
    LONG length = AskForFile(path, Msg(title), pattern);
    SetTagItem(FileTags.data(), ASLFR_InitialDrawer, drawer);
    return length;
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
    if (askForViewFile(path, title, patternOf(v).c_str()) > 1) WriteGraphView(v, path);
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
    std::string png;
    ShowStatus(Msg(msg::GeneratingOutput));
    bool drawn = DrawViewPicture(view("graph"), png);  // tells why when it cannot
    RestoreTitle();
    if (!drawn) return 1;
    ComposeMessage(msg::GraphWindowTitle, rootNames().c_str());
    if (!ShowPictureWindow(RMWnd, {ErrMsg, png, Msg(msg::ZoomIn), Msg(msg::ZoomOut), Msg(msg::ZoomFit)}))
        cannotShow(png);
    return 1;
}

LONG RMSaveGraphMI() {
    saveView(view("graph"), msg::SaveGraphTitle);
    return 1;
}

LONG RMSaveJsonMI() {
    saveView(view("json"), msg::SaveJsonTitle);
    return 1;
}

void ProfileMade(CONST_STRPTR output, CONST_STRPTR suffix, LONG result) {
    // The engine keeps a call graph only after a report written whole; a run answered ABORT
    // gives 0 too, but no graph.
    bool complete = result == 0 && HaveCallGraph();
    reportName = complete ? std::string(output ? output : "") + (suffix ? suffix : "") : std::string();
    enableViews(complete);
}

void ForgetProfile() {
    reportName.clear();
    enableViews(false);
}
