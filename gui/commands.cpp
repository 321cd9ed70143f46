// commands.cpp: the settings gadgets' handlers and the commands "_Build Functions!",
// "Make _Profile!", "About.." and "Help!".
#include "gui/commands.h"

#include <cstdio>
#include <string>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/graph/views.h"
#include "engine/model/RMStructs.h"
#include "engine/report/profile.h"
#include "engine/scan/builder.h"
#include "gui/config.h"
#include "gui/filelist.h"
#include "gui/funcmenu.h"
#include "gui/questions.h"
#include "gui/viewmenu.h"
#include "gui/window.h"
#include "platform/dos.h"

// Turns the window's gadgets and commands into engine calls, with the global flags as the state
// between them. The field handlers record that an output name or a target was entered and whether
// statistics alone are wanted; BuildFuncsClicked records whether the function list was built.
// MakeProfileClicked checks these flags first, then reads the list back, computes the statistics
// and has the report made. The handlers return 1, or 0 when the user answers a question with
// ABORT.
BOOL Functions_Built = FALSE, Got_OutputName = FALSE, Got_TargetFunction = FALSE, Statistics_Only = FALSE;
LONG LastProfileResult = PROFILE_NOT_RUN;

namespace {

// A number checkbox: unlock its field and leave statistics-only mode.
LONG unlockNumberField(int field) {
    SetGadgetDisabled(field, FALSE);
    // The box and the flag change together, because the profile run goes by the flag and does not
    // look at the box.
    SetGadgetChecked(GD_StatsOnly, FALSE);
    Statistics_Only = FALSE;
    return 1;
}

// A number field after Return: a value outside [low, high] is replaced by the setting.
LONG checkNumberField(int field, long long low, long long high, LONG setting) {
    LONG value = GadgetNumber(field);
    if (value < low || value > high) SetGadgetNumber(field, setting);
    return 1;
}

// Shows message under title as a question; 0 for ABORT.
LONG ask(CONST_STRPTR message, LONG title) { return GetUserAnswer(message, Msg(title)); }

LONG askFormatted(LONG message, CONST_STRPTR value, LONG title) {
    ComposeMessage(message, value ? value : "");
    return ask(ErrMsg, title);
}

// The profile run's preconditions, in their order; FALSE after telling the user.
bool readyForProfile() {
    // Only the first missing thing is reported: with neither a build nor an output name, NeedBuild
    // alone is shown. -1 stands for nothing missing, so these message numbers must not be
    // negative.
    LONG problem = !Functions_Built                             ? msg::NeedBuild
                   : !Got_OutputName                            ? msg::NeedOutputName
                   : (!Got_TargetFunction && !Statistics_Only) ? msg::NeedTarget
                                                                : -1;
    if (problem < 0) return true;  // nothing is missing
    DisplayAdvice(Msg(problem), Msg(msg::UserError));
    return false;
}
}  // namespace

LONG PageLengthClicked(LONG) { return unlockNumberField(GD_LengthInt); }
LONG PageWidthClicked(LONG) { return unlockNumberField(GD_WidthInt); }
LONG RightMarginClicked(LONG) { return unlockNumberField(GD_RightInt); }
LONG LeftMarginClicked(LONG) { return unlockNumberField(GD_LeftInt); }

LONG TargetFunctionClicked(LONG) {
    SetGadgetDisabled(GD_FunctionStr, FALSE);
    SetGadgetString(GD_FunctionStr, "");
    SetGadgetChecked(GD_StatsOnly, FALSE);
    Statistics_Only = FALSE;
    return 1;
}

LONG StatsOnlyClicked(LONG) {
    // Locking the number fields does not take them out of use: MakeProfileClicked still passes
    // their values to Ramulet.
    for (int g : {GD_FunctionStr, GD_LengthInt, GD_WidthInt, GD_RightInt, GD_LeftInt}) SetGadgetDisabled(g, TRUE);
    for (int g : {GD_TargetFunction, GD_PageLength, GD_PageWidth, GD_RightMargin, GD_LeftMargin})
        SetGadgetChecked(g, FALSE);
    Statistics_Only = TRUE;
    return 1;
}

LONG LengthIntClicked(LONG) { return checkNumberField(GD_LengthInt, 0, PAGE_VALUE_MAX, TTPageLength); }
LONG WidthIntClicked(LONG) { return checkNumberField(GD_WidthInt, 0, PAGE_VALUE_MAX, TTPageWidth); }
LONG RightIntClicked(LONG) { return checkNumberField(GD_RightInt, 0, PAGE_VALUE_MAX, TTRightMargin); }
LONG LeftIntClicked(LONG) {
    // With 10 in the right margin's field, 0 to 9 are kept. 1LL makes the subtraction in long
    // long, the type of the bounds.
    return checkNumberField(GD_LeftInt, 0, GadgetNumber(GD_RightInt) - 1LL, TTLeftMargin);  // below the right margin
}

LONG OutFileStrClicked(LONG) {
    if (StringLength(GadgetString(GD_OutFileStr)) > 0) Got_OutputName = TRUE;
    return 1;
}

LONG FunctionStrClicked(LONG) {
    if (StringLength(GadgetString(GD_FunctionStr)) > 0) Got_TargetFunction = TRUE;
    return 1;
}

LONG BuildFuncsClicked(LONG) {
    LONG n = MakeFileList(TTListFileName);
    if (n <= 0) {
        ShowStatus(RMWdt);
        if (askFormatted(msg::NoListFile, TTListFileName, msg::HelpMeOut) == 0) return 0;
    }
    if (BuildFuncs(TTTempFileName, n, TTListFileName, TTScannerName) < 0) {
        ShowStatus(RMWdt);
        // Cleared before the question, so that after either answer a profile needs a successful
        // build first, even if an earlier one had worked.
        Functions_Built = FALSE;
        if (ask(Msg(msg::DefinedListFailed), msg::HelpMeOut) == 0) return 0;
    } else {
        Functions_Built = TRUE;
    }
    ShowStatus(RMWdt);
    return 1;
}

LONG MakeProfileClicked(LONG) {
    if (!readyForProfile()) return 1;
    ProfileRequest request;
    request.functionFile = TTTempFileName;
    request.listFile = TTListFileName;
    STRPTR field = GadgetString(GD_OutFileStr);
    request.output = std::string(StringLength(field) > 0 ? field : TTDefaultOutput).substr(0, NAME_BUFFER - 1);
    request.suffix = TTOutputSuffix;
    request.target = std::string(Statistics_Only ? "main" : GadgetString(GD_FunctionStr)).substr(0, NAME_BUFFER - 1);
    request.pageLength = GadgetNumber(GD_LengthInt);
    request.pageWidth = GadgetNumber(GD_WidthInt);
    request.rightMargin = GadgetNumber(GD_RightInt);
    request.leftMargin = GadgetNumber(GD_LeftInt);
    request.statsOnly = Statistics_Only;
    request.keepGraph = Views.keepGraph;
    // The modern rules start from the built functions afresh, so that counts never grow from one
    // run to the next; the classic rules build on what the model holds.
    if (ModernModel()) {
        ResetModel();
        LoadFunctionFilesAgain();
    }
    ProfileOutcome outcome = RunProfile(request);
    if (outcome.aborted) return 0;
    LastProfileResult = outcome.result;
    ProfileMade(request.output.c_str(), TTOutputSuffix, LastProfileResult);  // the views' menu items
    if (LastProfileResult < 0 && ask(Msg(msg::InternalError), msg::ProgramError) == 0) return 0;
    return 1;
}

LONG RMAboutMI() { return About(); }

BOOL MakeHelpCommand(STRPTR buffer) {
    char name[HELP_NAME_BYTES] = "";
    constexpr CONST_STRPTR suffix = ".guide";
    // The name, ".guide" (6 characters) and the terminator must fit in 80 bytes: a name of 73
    // characters passes, one of 74 falls back on "Ramulet.guide".
    if (!GetProgramName(name, HELP_NAME_BYTES) || StringLength(name) + StringLength(suffix) >= HELP_NAME_BYTES)
        name[0] = '\0';  // started without a name (or one too long for the buffer)
    else
        StringCopy(name + StringLength(name), suffix);
    // RMHelpMI shows the buffer even after FALSE, so it must hold a terminated text on each way
    // out.
    for (int i = 0; i < NAME_BUFFER; ++i) buffer[i] = '\0';
    StringNCopy(buffer, TTHelpViewer, NAME_BUFFER - 1);
    if (StringLength(TTHelpViewer) >= NAME_BUFFER - 1) return FALSE;
    CONST_STRPTR guide = name[0] ? name : "Ramulet.guide";
    if (buffer[0] == '\0') {  // an empty viewer setting: "%s %s" still puts the blank first
        buffer[0] = ' ';
        return AppendArgument(buffer + 1, NAME_BUFFER - 1, guide);
    }
    return AppendArgument(buffer, NAME_BUFFER, guide);
}

LONG RMHelpMI() {
    char command[NAME_BUFFER];
    bool composed = MakeHelpCommand(command);
    // A command that did not fit is not run. Only a negative result of System counts as a failure;
    // a positive one passes without a message.
    if (!composed || System(command, nullptr) < 0) {
        ComposeMessage(msg::CouldNotRun, command);
        DisplayAarrgghh(ErrMsg, Msg(msg::InvalidToolType));
        ShowStatus(RMWdt);
    }
    return 1;
}

void ResetCommandFlags() {
    Functions_Built = Got_OutputName = Got_TargetFunction = Statistics_Only = FALSE;
    LastProfileResult = PROFILE_NOT_RUN;
}
