// config.h: Ramulet's twelve settings (tool types of the user's settings icon and of the icon
// beside the program), their defaults, the settings update, About and the version string.
#pragma once
#include <array>
#include <string>

#include "platform/types.h"

constexpr int TOOL_NAME_BYTES = 32;
constexpr int TOOL_SLOTS = 12;
constexpr int TOOL_ENTRY_BYTES = 512;
constexpr int TEXT_SETTING_BYTES = 512;
constexpr int TARGET_SETTING_BYTES = 128;
constexpr int SUFFIX_SETTING_BYTES = 32;

// The tool-type names (catalog messages 39 to 50), one 32-byte buffer each.
extern char _ScannerOutput[TOOL_NAME_BYTES], _ScannerName[TOOL_NAME_BYTES],
    _TargetFunction[TOOL_NAME_BYTES], _OutputSuffix[TOOL_NAME_BYTES], _TempFileName[TOOL_NAME_BYTES],
    _PageLength[TOOL_NAME_BYTES], _PageWidth[TOOL_NAME_BYTES], _RightMargin[TOOL_NAME_BYTES],
    _LeftMargin[TOOL_NAME_BYTES], _ListFileName[TOOL_NAME_BYTES], _DefaultOutput[TOOL_NAME_BYTES],
    _HelpViewer[TOOL_NAME_BYTES];

// Defaults.
extern char DefScannerOutput[TEXT_SETTING_BYTES], DefScannerName[TEXT_SETTING_BYTES],
    DefTargetFunction[TARGET_SETTING_BYTES], DefOutputSuffix[SUFFIX_SETTING_BYTES],
    DefTempFileName[TEXT_SETTING_BYTES], DefListFileName[TEXT_SETTING_BYTES],
    DefDefaultOutput[TEXT_SETTING_BYTES], DefHelpViewer[TEXT_SETTING_BYTES];
extern const LONG DefPageLength, DefPageWidth, DefRightMargin, DefLeftMargin;

// Settings in force. The texts refer to the icon's values or to the defaults; the list-file
// name always lives in DefListFileName.
extern STRPTR TTScannerOutput, TTScannerName, TTTargetFunction, TTOutputSuffix, TTTempFileName,
    TTListFileName, TTDefaultOutput, TTHelpViewer;
extern LONG TTPageLength, TTPageWidth, TTRightMargin, TTLeftMargin;

// The entries written back to the icon.
extern char ta[TOOL_SLOTS][TOOL_ENTRY_BYTES];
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

// The twelve name buffers in message order: entry i holds message 39 + i.
std::array<STRPTR, TOOL_SLOTS> ToolTypeNames();
// Every setting back to its built-in default (a new run in tests).
void ResetSettings();
