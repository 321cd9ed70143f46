// filelist.h: the source-file list (the window's 100 slots, batch mode's 1000) and the shared
// file requester's tags.
// A slot is in use when its name is not empty; under the classic rules the list never grows
// or shrinks, under the modern ones it grows when full.
#pragma once
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/exec.h"
#include "platform/intuition.h"
#include "platform/types.h"

constexpr int FILE_TAG_CNT = 16;
constexpr LONG LIST_LINE_BYTES = 255;  // FGetS size of a list-file line: 254 characters
extern std::array<TagItem, FILE_TAG_CNT> FileTags;

// Why a name cannot be profiled as it stands: a line break (it cannot stand on one line of the
// list file), a blank at its start or at its end (opening the file drops it: another file would
// be opened), a double quote at its start or one and a blank (the scanner's command line cannot
// pass the name as one word).
enum class NameFault { None, LineBreak, LeadingBlank, TrailingBlank, Quote };
NameFault SourceNameFault(CONST_STRPTR name);
// False for a name the list never takes: one that begins with a blank or holds a line break.
// The window's list keeps the rest as given (a blank at the end too, which the build drops, as
// it always has); batch mode refuses every name SourceNameFault finds a fault in.
bool AcceptableSourceName(CONST_STRPTR name);
Node *FindFileNodePtr(Node *nodes, CONST_STRPTR name, LONG len);
Node *FindBlankNode(Node *nodes);
void AddFileToList(CONST_STRPTR name);
// Each name as AddFileToList adds it, the list view changed once for them all.
void AddFilesToList(const std::vector<std::string> &names);
// Adds what the names stand for: a directory its C sources (recursively, sorted), any other
// name itself; one name that is a file is added as AddFileToList adds it. Several go in only
// all together: when the free slots cannot hold them, or a directory cannot be read or holds
// no C source, the user is told and nothing is added.
void AddSourcesToList(const std::vector<std::string> &names);
// "_Add File": the requester opens in the current directory on the C sources and takes several.
LONG AddFileClicked(LONG code);
// "Add Directory...": a directory chosen in the requester, its C sources added.
LONG RMAddDirectoryMI();
LONG DeleteFileClicked(LONG code);
LONG FilesLVClicked(LONG row);
LONG FileNameStrClicked(LONG code);
LONG MakeFileList(STRPTR filename);
LONG LoadFileList(STRPTR filename);
LONG LoadListFileClicked(LONG code);
// Steps after the requester of "_Load FileList!": load the chosen list file and make it the
// list-file setting. 1, or 0 when the user chose ABORT. Batch mode's --list runs this.
LONG LoadChosenListFile(STRPTR path);
// The shared file requester with this title and pattern, into a cleared 512-byte path
// buffer; the length of the path chosen (0 or 1: none).
LONG AskForFile(STRPTR path, CONST_STRPTR title, CONST_STRPTR pattern);
// The requester in its directory mode with this title, into a cleared 512-byte buffer: the
// directory chosen (or a new name typed); its length (0 or 1: none).
LONG AskForDirectory(STRPTR path, CONST_STRPTR title);
