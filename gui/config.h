// config.h: Ramulet's thirteen settings (tool types of the user's settings icon and of the icon
// beside the program), their defaults, the settings update, About and the version string.
#pragma once
#include <array>
#include <string>

#include "GlobalObjects/BufferSizes.h"
#include "engine/jobs.h"  // TTBuildJobs, MAX_BUILD_JOBS
#include "engine/report/pagesettings.h"  // DefPageLength, DefPageWidth, DefRightMargin, DefLeftMargin
#include "platform/types.h"

constexpr int TOOL_NAME_BYTES = 32;
constexpr int TOOL_SLOTS = 13;
constexpr int TARGET_SETTING_BYTES = 128;
constexpr int SUFFIX_SETTING_BYTES = 32;

// The tool-type names (catalog messages 39 to 50), one 32-byte buffer each.
extern char _ScannerOutput[TOOL_NAME_BYTES], _ScannerName[TOOL_NAME_BYTES],
    _TargetFunction[TOOL_NAME_BYTES], _OutputSuffix[TOOL_NAME_BYTES], _TempFileName[TOOL_NAME_BYTES],
    _PageLength[TOOL_NAME_BYTES], _PageWidth[TOOL_NAME_BYTES], _RightMargin[TOOL_NAME_BYTES],
    _LeftMargin[TOOL_NAME_BYTES], _ListFileName[TOOL_NAME_BYTES], _DefaultOutput[TOOL_NAME_BYTES],
    _HelpViewer[TOOL_NAME_BYTES];
extern char _CRules[TOOL_NAME_BYTES];  // CRULES (message 147): classic or modern, in force as CRules

// Defaults.
extern char DefScannerOutput[NAME_BUFFER], DefScannerName[NAME_BUFFER],
    DefTargetFunction[TARGET_SETTING_BYTES], DefOutputSuffix[SUFFIX_SETTING_BYTES],
    DefTempFileName[NAME_BUFFER], DefListFileName[NAME_BUFFER],
    DefDefaultOutput[NAME_BUFFER], DefHelpViewer[NAME_BUFFER];
// The page settings' defaults are the report's own (engine/report/pagesettings.h).

// Settings in force. The texts refer to the icon's values or to the defaults; the list-file
// name always lives in DefListFileName.
extern STRPTR TTScannerOutput, TTScannerName, TTTargetFunction, TTOutputSuffix, TTTempFileName,
    TTListFileName, TTDefaultOutput, TTHelpViewer;
extern LONG TTPageLength, TTPageWidth, TTRightMargin, TTLeftMargin;

// BUILDJOBS, a setting beyond the thirteen slots: how many scanner runs a build starts side by
// side (TTBuildJobs, engine/jobs.h); 0, the default, one per processor; 1 one after the other.
// Read from the settings like the others; an entry of it is kept when the settings are written.
extern CONST_STRPTR const BuildJobsTool;
constexpr LONG DefBuildJobs = 0;

// The entries written back to the icon.
extern char ta[TOOL_SLOTS][NAME_BUFFER];
extern const char VersionString[];
extern CONST_STRPTR const AuthorName, AuthorContact;

APTR processToolTypes(STRPTR *toolptr);
// The user's own settings: the icon $XDG_CONFIG_HOME/ramulet/Ramulet.info (name without
// ".info"); the icon beside the program gives the defaults of what it leaves out.
std::string UserSettingsDirectory();
std::string UserSettingsName();
void MakeToolStr(STRPTR buff, CONST_STRPTR toolname, CONST_STRPTR toolstr, LONG strlength);
void UpdateIcon();
LONG About();

// The thirteen name buffers, in the order of config.cpp's table of settings (one row each:
// a new setting is its globals here, its row there and its catalog message): entry i holds
// message ToolTypeMessage(i).
std::array<STRPTR, TOOL_SLOTS> ToolTypeNames();
LONG ToolTypeMessage(int index);
// Every setting back to its built-in default (a new run in tests).
void ResetSettings();
