// viewer.cpp: the help viewer: turns the nodes of a help document into pages and follows the
// links and buttons the user chooses.
#include "gui/helpviewer/viewer.h"

#include <cstdio>

#include "platform/dos.h"

HyperPage GuideViewer::page() {
    const guide::Node &node = reader_.current();
    HyperPage page;
    page.name = node.name;
    page.title = node.title;
    targets_.clear();
    for (const guide::Line &line : node.lines) {
        HyperLine out;
        for (const guide::Span &s : line) {
            HyperSpan span{s.text, -1, s.bold, s.italic, s.underline};
            if (s.isLink()) {
                span.link = static_cast<int>(targets_.size());
                targets_.push_back(s.link);
            }
            out.push_back(std::move(span));
        }
        page.lines.push_back(std::move(out));
    }
    page.targets = targets_;
    return page;
}

void GuideViewer::follow(int link) {
    if (link < 0 || link >= static_cast<int>(targets_.size())) return;
    if (!reader_.follow(targets_[link]))
        std::fprintf(stderr, "MultiView: no node \"%s\" in %s\n", targets_[link].c_str(), doc_.database.c_str());
}

int GuideViewer::target(HyperButton b) const {
    switch (b) {
    case HB_CONTENTS: return reader_.contentsTarget();
    case HB_INDEX: return reader_.indexTarget();
    case HB_PREVIOUS: return reader_.previousTarget();
    case HB_NEXT: return reader_.nextTarget();
    default: return -1;
    }
}

void GuideViewer::press(HyperButton b) {
    if (b == HB_RETRACE) reader_.retrace();
    else if (available(b)) reader_.go(target(b));
}

bool GuideViewer::available(HyperButton b) {
    if (b == HB_RETRACE) return reader_.canRetrace();
    int t = target(b);
    return t >= 0 && t != reader_.currentIndex();
}

std::string GuideViewer::buttonLabel(HyperButton b) {
    static const char *const labels[HB_COUNT] = {"Contents", "Index", "Retrace", "Browse <", "Browse >"};
    return b >= 0 && b < HB_COUNT ? labels[b] : "";
}

// The document named, or, when there is none of that name, the one of its file name beside
// the viewer: a program started through a link in PREFIX/bin asks for PREFIX/bin/Ramulet.guide,
// which lies beside the programs in PREFIX/lib/ramulet.
static std::string documentPath(const char *name) {
    if (ReadProblem(name).empty()) return name;
    std::string beside = ProgramDirectory() + "/" + FilePart(name);
    return ReadProblem(beside.c_str()).empty() ? beside : std::string(name);
}

int HelpViewerMain(int argc, char **argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: MultiView FILE\n");
        return 10;
    }
    PlatformInit(argv[0]);
    guide::Document doc;
    std::string error;
    if (!guide::Load(documentPath(argv[1]), doc, error)) {
        std::fprintf(stderr, "MultiView: %s\n", error.c_str());
        return 10;
    }
    GuideViewer viewer(doc);
    std::string title = doc.database.empty() ? std::string(argv[1]) : doc.database;
    int result = RunHypertextWindow(title, viewer);
    if (result == 20) std::fprintf(stderr, "MultiView: no display to open the window on\n");
    return result;
}
