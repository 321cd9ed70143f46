// htmlwriter.cpp: the HTML site as a directory view: built in a new directory beside the one
// asked for, which then takes its place in one step; a run that fails leaves the old site as
// it was. Only a directory that is empty or holds a site Ramulet wrote is replaced.
#include <new>
#include <string>

#include "engine/userio.h"
#include "engine/views/graphviews.h"
#include "engine/views/graphwriter.h"
#include "engine/views/htmlsite.h"
#include "platform/dos.h"
#include "platform/wholedirs.h"

namespace {
template <typename... Args> bool told(LONG message, Args... args) {
    ComposeMessage(message, args...);
    DisplayAarrgghh(ErrMsg, Msg(msg::SystemProblem));
    return false;
}

// An existing directory that a site may replace: an empty one, or one that holds a site.
bool mayReplace(const std::string &path) {
    DirectoryFacts facts = ExamineDirectory(path.c_str());
    if (!facts.exists) return true;
    if (facts.link || !facts.directory) return false;
    return facts.empty || ExamineFile((path + "/" + SITE_MARKER).c_str()).regular;
}

bool writeSite(const CallGraph &g, const ViewSettings &v, const std::string &path) {
    if (!mayReplace(path)) return told(msg::SiteNotOurs, path.c_str());
    std::string temp = MakeTempDirectory(path.c_str());
    if (temp.empty()) return told(msg::CouldNotOpenWrite, path.c_str());
    std::string failed;
    bool ok = false, replaceable = false;
    try {
        ok = WriteSitePages(g, v, temp, GraphvizAvailable(), failed);
        replaceable = ok && mayReplace(path);  // something else may have taken its place meanwhile
    } catch (...) {  // memory ran out: nothing half written is kept; the view's caller tells it
        AbandonTempDirectory(temp);
        throw;
    }
    if (ok && !replaceable) {
        AbandonTempDirectory(temp);
        return told(msg::SiteNotOurs, path.c_str());
    }
    if (!ok) {
        AbandonTempDirectory(temp);
        return told(msg::CouldNotOpenWrite, (path + "/" + failed).c_str());
    }
    LONG committed = ERROR_NO_FREE_STORE;
    try {
        committed = CommitTempDirectory(temp, path.c_str());
    } catch (...) {
        AbandonTempDirectory(temp);
        throw;
    }
    return committed == 0 || told(msg::CouldNotOpenWrite, path.c_str());
}

void write(WriterContext &c) { c.failed = !writeSite(c.graph, c.settings, c.directory); }
}  // namespace

const GraphWriter HtmlWriter = {"html", write, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
