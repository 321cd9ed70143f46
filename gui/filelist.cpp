// filelist.cpp: the source-file list: fixed slots shown unchanged in the list view,
// adding, deleting, loading a list file and writing it; the shared file requester's tags.
#include "gui/filelist.h"

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/RMStructs.h"
#include "gui/config.h"
#include "gui/questions.h"
#include "gui/startup.h"
#include "gui/window.h"
#include "platform/dirwalk.h"
#include "platform/dos.h"

namespace {
template <typename T> uintptr_t tagValue(T v) { return tag_detail::value(v); }

Node *slotNodes() { return lvm ? lvm->lvm_Nodes : nullptr; }
LONG slotCount() { return lvm ? lvm->lvm_NumItems : 0; }

// A name with a line break cannot stand on one line of the list file, one that begins with a
// blank would be opened without it, and one longer than a module line holds would be cut:
// each would profile another file. Such a name is refused, and the user told.
bool refusedName(CONST_STRPTR name) {
    if (StringLength(name) > SOURCE_PATH_MAX)
        ComposeMessage(msg::PathTooLong, name, SOURCE_PATH_MAX);
    else if (!AcceptableSourceName(name))
        ComposeMessage(msg::NameNotListed, name);
    else
        return false;
    DisplayAdvice(ErrMsg, Msg(msg::UserAdvisement));
    return true;
}

// Detach the labels, change the slot names, attach them again with the first row selected.
template <typename F> void changeSlots(F change) {
    HideListFromView(RMGadgets[GD_FilesLV], RMWnd);
    change();
    GT_SetGadgetAttrs(RMGadgets[GD_FilesLV], RMWnd, nullptr, GTLV_Labels, &FList, GTLV_Selected, 0, TAG_DONE);
}

// Opens the file requester with FileTags into a cleared 512-byte path buffer.
LONG askForFile(STRPTR path) {
    for (LONG i = 0; i < NAME_BUFFER; ++i) path[i] = '\0';
    SetTagItem(FileTags.data(), ASLFR_Window, tagValue(RMWnd));
    return FileReq(path, FileTags.data());
}

// FileTags with this title and pattern and one more tag, for a requester of its own: the
// shared list keeps what the other commands set.
std::vector<TagItem> ownTags(CONST_STRPTR title, CONST_STRPTR pattern, ULONG tag) {
    SetTagItem(FileTags.data(), ASLFR_Window, tagValue(RMWnd));
    std::vector<TagItem> tags(FileTags.begin(), FileTags.end() - 1);  // without TAG_DONE
    SetTagItem(tags.data(), ASLFR_TitleText, tagValue(title));
    if (pattern) SetTagItem(tags.data(), ASLFR_InitialPattern, tagValue(pattern));
    tags.push_back({tag, TRUE});
    tags.push_back({TAG_DONE, 0});
    return tags;
}

LONG freeSlots() {
    LONG free = 0;
    Node *nodes = slotNodes();
    for (LONG i = 0; nodes && i < slotCount(); ++i) free += StringLength(nodes[i].ln_Name) == 0;
    return free;
}

bool isDirectory(const std::string &name) {
    return AcceptableSourceName(name.c_str()) && ExamineFile(name.c_str()).directory;
}

// What a name stands for in the list: a directory its C sources (false, told, when it cannot
// be read or holds none), anything else itself.
bool sourcesOf(const std::string &name, std::vector<std::string> &sources) {
    if (!isDirectory(name)) {
        sources.push_back(name);
        return true;
    }
    SourceTree tree;
    std::string why;
    if (!ListSourceTree(name, tree, &why)) tree.problems.push_back(name + ": " + why);
    if (!tree.problems.empty()) {
        ComposeMessage(msg::DirectoryUnreadable, tree.problems.front().c_str());
    } else if (tree.files.empty()) {
        ComposeMessage(msg::NoSourcesIn, name.c_str());
    } else {
        sources.insert(sources.end(), tree.files.begin(), tree.files.end());
        return true;
    }
    DisplayAdvice(ErrMsg, Msg(msg::UserAdvisement));
    return false;
}
}  // namespace

std::array<TagItem, FILE_TAG_CNT> FileTags = {{
    {ASLFR_Window, 0},
    {ASLFR_TitleText, 0},  // message 51, put there by SetupCatalog
    {ASLFR_InitialHeight, 500},
    {ASLFR_InitialWidth, 400},
    {ASLFR_InitialTopEdge, 16},
    {ASLFR_InitialLeftEdge, 100},
    {ASLFR_PositiveText, 0},  // message 52
    {ASLFR_NegativeText, 0},  // message 53
    {ASLFR_InitialPattern, tagValue("#?")},
    {ASLFR_InitialFile, tagValue("")},
    {ASLFR_InitialDrawer, tagValue("")},  // the current directory: RAM: is this run's scratch directory
    {ASLFR_Flags1, FRF_DOPATTERNS},
    {ASLFR_Flags2, FRF_REJECTICONS},
    {ASLFR_SleepWindow, TRUE},
    {ASLFR_PrivateIDCMP, TRUE},
    {TAG_DONE, 0},
}};

NameFault SourceNameFault(CONST_STRPTR name) {
    if (!name || std::strchr(name, '\n')) return NameFault::LineBreak;
    if (name[0] == ' ' || name[0] == '\t') return NameFault::LeadingBlank;
    std::string copy(name);
    if (std::strcmp(TrimSpaces(copy.data()), name) != 0) return NameFault::TrailingBlank;  // as opening trims it
    if (CommandLineOf({name}).empty()) return NameFault::Quote;
    return NameFault::None;
}

bool AcceptableSourceName(CONST_STRPTR name) {
    NameFault fault = SourceNameFault(name);
    return fault != NameFault::LineBreak && fault != NameFault::LeadingBlank;
}

Node *FindFileNodePtr(Node *nodes, CONST_STRPTR name, LONG len) {
    if (!nodes) return nullptr;
    for (LONG i = 0; i < slotCount(); ++i)
        if (StringNComp(nodes[i].ln_Name, name, len) == 0) return &nodes[i];
    return nullptr;
}

Node *FindBlankNode(Node *nodes) {
    if (!nodes) return nullptr;
    for (LONG i = 0; i < slotCount(); ++i)
        if (nodes[i].ln_Name[0] == '\0') return &nodes[i];  // an empty name: a look at its first byte
    LONG full = slotCount();
    if (ModernModel() && ResizeFileList(full * 2)) return &slotNodes()[full];  // the list grows with the project
    ComposeMessage(msg::SourceListFull, static_cast<int>(slotCount()));
    DisplayAdvice(ErrMsg, Msg(msg::UserAdvisement));
    return &nodes[0];
}

void AddFileToList(CONST_STRPTR name) {
    if (name && refusedName(name)) return;
    Node *slot = FindBlankNode(slotNodes());
    if (!name || !slot) return;
    changeSlots([&] { StringNCopy(slot->ln_Name, name, NAME_BUFFER - 1); });  // 511 characters fit
}

void AddFilesToList(const std::vector<std::string> &names) {
    LONG from = 0;  // nothing empties a slot here: the next blank one lies behind the last filled
    changeSlots([&] {
        for (const std::string &name : names) {
            if (refusedName(name.c_str())) continue;
            Node *nodes = slotNodes();
            if (!nodes) return;
            while (from < slotCount() && nodes[from].ln_Name[0] != '\0') ++from;
            Node *slot = from < slotCount() ? &nodes[from] : FindBlankNode(nodes);  // full: grows or is told
            if (!slot) return;
            StringNCopy(slot->ln_Name, name.c_str(), NAME_BUFFER - 1);  // 511 characters fit
        }
    });
}

void AddSourcesToList(const std::vector<std::string> &names) {
    std::vector<std::string> sources;
    for (const std::string &name : names)
        if (!sourcesOf(name, sources)) return;
    if (sources.size() == 1 && names.size() == 1 && sources[0] == names[0]) {
        AddFileToList(sources[0].c_str());  // one file, as it always was: a full list's first slot is taken
        return;
    }
    std::string refused;  // the first name the list cannot take, told once
    std::vector<std::string> taken;
    for (const std::string &s : sources) {
        bool fits = AcceptableSourceName(s.c_str()) && StringLength(s.c_str()) <= SOURCE_PATH_MAX;
        if (fits) taken.push_back(s);
        else if (refused.empty()) refused = s;
    }
    if (!refused.empty()) refusedName(refused.c_str());
    LONG missing = static_cast<LONG>(taken.size()) - freeSlots();
    if (missing > 0 && ModernModel()) ResizeFileList(slotCount() + missing);  // the list grows with the project
    if (static_cast<LONG>(taken.size()) > freeSlots()) {  // some would overwrite others: none is added
        ComposeMessage(msg::TooManySources, static_cast<long>(taken.size()), static_cast<long>(freeSlots()));
        DisplayAdvice(ErrMsg, Msg(msg::UserAdvisement));
        return;
    }
    changeSlots([&] {
        Node *nodes = slotNodes();
        size_t next = 0;
        for (LONG i = 0; nodes && i < slotCount() && next < taken.size(); ++i)
            if (StringLength(nodes[i].ln_Name) == 0)
                StringNCopy(nodes[i].ln_Name, taken[next++].c_str(), NAME_BUFFER - 1);
    });
}

LONG AddFileClicked(LONG) {
    if (StringLength(GadgetString(GD_FileNameStr)) == 0) {
        // In the current directory, C sources offered, several taken at once.
        std::vector<TagItem> tags = ownTags(Msg(msg::EnterFileName), "#?.c", ASLFR_DoMultiSelect);
        std::vector<std::string> chosen;
        if (FilesReq(chosen, tags.data()) > 0) AddSourcesToList(chosen);
    }
    SetGadgetString(GD_FileNameStr, "");
    return 1;
}

LONG RMAddDirectoryMI() {
    char directory[NAME_BUFFER];
    if (AskForDirectory(directory, Msg(msg::AddDirectoryTitle)) > 1) AddSourcesToList({directory});
    return 1;
}

LONG FileNameStrClicked(LONG) {
    STRPTR text = GadgetString(GD_FileNameStr);
    if (StringLength(text) > 0 && isDirectory(text)) AddSourcesToList({text});
    else if (StringLength(text) > 0) AddFileToList(text);
    return 1;
}

LONG FilesLVClicked(LONG row) {
    Node *nodes = slotNodes();
    if (!nodes || row < 0 || row >= slotCount()) return 1;  // no such row
    SetGadgetString(GD_FileNameStr, nodes[row].ln_Name);
    return 1;
}

LONG DeleteFileClicked(LONG) {
    Node *slot = FindFileNodePtr(slotNodes(), GadgetString(GD_FileNameStr), NAME_BUFFER);
    if (!slot) return 1;
    SetGadgetString(GD_FileNameStr, "");
    changeSlots([&] { slot->ln_Name[0] = '\0'; });
    return 1;
}

namespace {
// The files of a list seen so far: by path, and by device and inode for those that exist, so
// that one file named twice, however it is written, is told apart.
class ListedFiles {
public:
    // True the first time the file is met.
    bool first(CONST_STRPTR path) {
        char name[NAME_BUFFER] = {};
        StringNCopy(name, path, NAME_BUFFER - 1);
        CONST_STRPTR opened = TrimSpaces(name);  // as the build opens it
        if (!paths_.insert(opened).second) return false;
        FileFacts facts = ExamineFile(opened);
        return !facts.exists || files_.insert({facts.device, facts.inode}).second;
    }

private:
    std::set<std::string> paths_;
    std::set<std::pair<unsigned long long, unsigned long long>> files_;
};
}  // namespace

LONG MakeFileList(STRPTR filename) {
    if (!filename || !*filename) return -1;
    // Written beside the old list file and renamed over it only when every line got out:
    // a failed write leaves the old list as it was.
    FILE *fp = FopenTemp(TrimSpaces(filename));
    if (!fp) return -1;
    LONG written = 0;
    bool ok = true;
    Node *nodes = slotNodes();
    ListedFiles listed;
    for (LONG i = 0; nodes && i < slotCount(); ++i) {
        if (StringLength(nodes[i].ln_Name) == 0) continue;
        if (ModernModel() && !listed.first(nodes[i].ln_Name)) {  // one file is one module
            ComposeMessage(msg::ListedTwice, nodes[i].ln_Name);
            DisplayAdvice(ErrMsg, Msg(msg::UserAdvisement));
            continue;
        }
        ok = ok && std::fprintf(fp, "%s\n", nodes[i].ln_Name) >= 0;
        ++written;
    }
    if (!ok) {
        AbandonTemp(fp);
        return -1;
    }
    return CommitTemp(fp) == 0 ? written : -1;  // a list file written in part is no list file
}

LONG LoadFileList(STRPTR filename) {
    FILE *fp = OpenFile(filename, "r");
    if (!fp) {
        ComposeMessage(msg::CouldNotOpenFile, filename ? filename : "");
        UserInfo(ErrMsg, Msg(msg::Attention));
        return -1;
    }
    Node *nodes = slotNodes();
    std::string refused;  // the first line refused, told once
    changeSlots([&] {
        for (LONG i = 0; nodes && i < slotCount(); ++i) {
            if (!FGetS(nodes[i].ln_Name, LIST_LINE_BYTES, fp)) break;
            STRPTR name = nodes[i].ln_Name;
            size_t length = std::strlen(name);
            if (length > 0 && name[length - 1] == '\r') name[length - 1] = '\0';  // a line ended by CR LF
            if (AcceptableSourceName(name)) continue;
            bool blank = name[std::strspn(name, " \t")] == '\0';  // only blanks: an empty line
            if (!blank && refused.empty()) refused = name;
            nodes[i].ln_Name[0] = '\0';  // a blank row, as an empty line gives
        }
    });
    std::fclose(fp);
    if (!refused.empty()) refusedName(refused.c_str());
    return 0;
}

LONG LoadChosenListFile(STRPTR path) {
    if (LoadFileList(path) < 0) {
        ShowStatus(RMWdt);
        ComposeMessage(msg::NoListFile, path);
        if (GetUserAnswer(ErrMsg, Msg(msg::HelpMeOut)) == 0) return 0;
    }
    StringNCopy(TTListFileName, path, NAME_BUFFER - 1);
    ShowStatus(RMWdt);
    return 1;
}

LONG LoadListFileClicked(LONG) {
    SetTagItem(FileTags.data(), ASLFR_TitleText, tagValue(Msg(msg::LoadListFileTitle)));
    SetTagItem(FileTags.data(), ASLFR_InitialPattern, tagValue("#?.rm"));
    char path[NAME_BUFFER];
    if (askForFile(path) <= 1) return GetUserAnswer(Msg(msg::LoadListRequesterFailed), Msg(msg::ProgramError));
    return LoadChosenListFile(path);
}

LONG AskForFile(STRPTR path, CONST_STRPTR title, CONST_STRPTR pattern) {
    SetTagItem(FileTags.data(), ASLFR_TitleText, tagValue(title));
    SetTagItem(FileTags.data(), ASLFR_InitialPattern, tagValue(pattern));
    return askForFile(path);
}

LONG AskForDirectory(STRPTR path, CONST_STRPTR title) {
    for (LONG i = 0; i < NAME_BUFFER; ++i) path[i] = '\0';
    std::vector<TagItem> tags = ownTags(title, nullptr, ASLFR_DrawersOnly);
    char joined[NAME_BUFFER];
    if (File_DirReq(joined, path, tags.data()) <= 1) {  // the drawer alone is the choice
        path[0] = '\0';
        return 0;
    }
    return StringLength(path);
}
