// funcmenu.cpp: "Load Built Functions.." and "Save Built Functions..": the defined functions
// of a build kept in a file of the user's choice.
#include "gui/funcmenu.h"

#include <vector>

#include <string>

#include <cstdio>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/RMStructs.h"
#include "engine/model/funcfile.h"
#include "gui/commands.h"
#include "gui/filelist.h"
#include "gui/questions.h"
#include "gui/startup.h"

namespace {
// The shared file requester with the title message and the pattern "#?"; the path's length.
LONG askForFunctionFile(STRPTR path, LONG title) {
    for (LONG i = 0; i < NAME_BUFFER; ++i) path[i] = '\0';
    SetTagItem(FileTags.data(), ASLFR_Window, reinterpret_cast<uintptr_t>(RMWnd));
    SetTagItem(FileTags.data(), ASLFR_InitialPattern, reinterpret_cast<uintptr_t>("#?"));
    SetTagItem(FileTags.data(), ASLFR_TitleText, reinterpret_cast<uintptr_t>(Msg(title)));
    return FileReq(path, FileTags.data());
}

// Message 71 with the path under message 98; 0 for ABORT.
LONG askAboutFile(CONST_STRPTR path) {
    ShowStatus(RMWdt);
    ComposeMessage(msg::NoFunctionFile, path);
    return GetUserAnswer(ErrMsg, Msg(msg::HelpMeOut));
}
}  // namespace

std::vector<std::string> LoadedFunctionFiles;

void LoadFunctionFilesAgain() {
    for (const std::string &file : LoadedFunctionFiles) {
        char path[NAME_BUFFER] = {};
        StringNCopy(path, file.c_str(), NAME_BUFFER - 1);
        LoadFunctionFile(path);  // a file gone since is told as at its first load
    }
}

LONG RMLoadFuncsMI() {
    char path[NAME_BUFFER];
    if (askForFunctionFile(path, msg::LoadFunctionFileTitle) <= 1) return GetUserAnswer(Msg(msg::LoadFunctionsRequesterFailed), Msg(msg::ProgramError));
    std::string chosen = path;  // loading trims the name in place
    if (LoadFunctionFile(path) < 0) {
        Functions_Built = FALSE;
        if (askAboutFile(path) == 0) return 0;
    } else {
        LoadedFunctionFiles.push_back(chosen);
    }
    Functions_Built = TRUE;  // "Make _Profile!" runs on whatever the model holds
    ShowStatus(RMWdt);
    return 1;
}

LONG RMSaveFuncsMI() {
    char path[NAME_BUFFER];
    if (askForFunctionFile(path, msg::SaveFunctionFileTitle) <= 1) return GetUserAnswer(Msg(msg::SaveFunctionsRequesterFailed), Msg(msg::ProgramError));
    if (SaveFunctionFile(path) < 0 && askAboutFile(path) == 0) return 0;
    ShowStatus(RMWdt);
    return 1;
}
