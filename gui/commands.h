// commands.h: the settings gadgets' handlers, "_Build Functions!", "Make _Profile!", About
// and Help, and the program-wide flags they share.
#pragma once
#include "GlobalObjects/BufferSizes.h"
#include "platform/types.h"

constexpr LONG PAGE_VALUE_MAX = 300;   // the number fields accept 0 to 300
constexpr int HELP_NAME_BYTES = 80;    // the program's name plus ".guide"

extern BOOL Functions_Built, Got_OutputName, Got_TargetFunction, Statistics_Only;
// The result of the last profile run started by "Make _Profile!" (negative: it failed);
// PROFILE_NOT_RUN until one ran. Batch mode reads it.
constexpr LONG PROFILE_NOT_RUN = -1000;
extern LONG LastProfileResult;

LONG PageLengthClicked(LONG code);
LONG PageWidthClicked(LONG code);
LONG RightMarginClicked(LONG code);
LONG LeftMarginClicked(LONG code);
LONG StatsOnlyClicked(LONG code);
LONG TargetFunctionClicked(LONG code);
LONG LengthIntClicked(LONG code);
LONG WidthIntClicked(LONG code);
LONG RightIntClicked(LONG code);
LONG LeftIntClicked(LONG code);
LONG OutFileStrClicked(LONG code);
LONG FunctionStrClicked(LONG code);
LONG BuildFuncsClicked(LONG code);
LONG MakeProfileClicked(LONG code);
LONG RMAboutMI();
LONG RMHelpMI();

// Composes the help command into buffer (NAME_BUFFER); FALSE when it does not fit.
BOOL MakeHelpCommand(STRPTR buffer);
// Every flag back to FALSE (a new run in tests).
void ResetCommandFlags();
