// config.cpp: the thirteen settings: names, defaults, reading them from the icons' tool types,
// writing them back to the user's settings icon; the About requester and the version string.
#include "config.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CommonFuncs.h"
#include "jobs.h"
#include "commands.h"
#include "platform/dos.h"
#include "platform/icon.h"
#include "modernscan.h"
#include "questions.h"
#include "rulesmenu.h"
#include "startup.h"
#include "window.h"

char _ScannerOutput[TOOL_NAME_BYTES], _ScannerName[TOOL_NAME_BYTES], _TargetFunction[TOOL_NAME_BYTES],
    _OutputSuffix[TOOL_NAME_BYTES], _TempFileName[TOOL_NAME_BYTES], _PageLength[TOOL_NAME_BYTES],
    _PageWidth[TOOL_NAME_BYTES], _RightMargin[TOOL_NAME_BYTES], _LeftMargin[TOOL_NAME_BYTES],
    _ListFileName[TOOL_NAME_BYTES], _DefaultOutput[TOOL_NAME_BYTES], _HelpViewer[TOOL_NAME_BYTES];
char _CRules[TOOL_NAME_BYTES];

char DefScannerOutput[NAME_BUFFER], DefScannerName[NAME_BUFFER],
    DefTargetFunction[TARGET_SETTING_BYTES], DefOutputSuffix[SUFFIX_SETTING_BYTES],
    DefTempFileName[NAME_BUFFER], DefListFileName[NAME_BUFFER],
    DefDefaultOutput[NAME_BUFFER], DefHelpViewer[NAME_BUFFER];
const LONG DefPageLength = 66, DefPageWidth = 80, DefRightMargin = 5, DefLeftMargin = 5;

STRPTR TTScannerOutput = DefScannerOutput, TTScannerName = DefScannerName, TTTargetFunction = DefTargetFunction,
       TTOutputSuffix = DefOutputSuffix, TTTempFileName = DefTempFileName, TTListFileName = DefListFileName,
       TTDefaultOutput = DefDefaultOutput, TTHelpViewer = DefHelpViewer;
LONG TTPageLength = DefPageLength, TTPageWidth = DefPageWidth, TTRightMargin = DefRightMargin,
     TTLeftMargin = DefLeftMargin;

char ta[TOOL_SLOTS][NAME_BUFFER];

[[gnu::used]] extern const char VersionString[] = "$VER: Ramulet 2.0 (20.12.2026)";
CONST_STRPTR const AuthorName = "the Ramulet authors";
CONST_STRPTR const AuthorContact = "the project's issue tracker";
CONST_STRPTR const BuildJobsTool = "BUILDJOBS";

namespace {
// The built-in texts of the default buffers.
struct TextDefault {
    char *buffer;
    CONST_STRPTR text;
};
const TextDefault textDefaults[] = {
    {DefScannerOutput, "Sys:T/scan.out"}, {DefScannerName, "RMDefScanner"}, {DefTargetFunction, "main"},
    {DefOutputSuffix, ".diagram"}, {DefTempFileName, "Sys:T/Funcs.txt"}, {DefListFileName, "Ramula.rm"},
    {DefDefaultOutput, "Ramula_Output"}, {DefHelpViewer, "MultiView"},
};
const bool defaultsFilled = (ResetSettings(), true);  // the buffers hold their texts from the start

std::vector<STRPTR> iconToolTypes;                   // the written icon's tool-type list

// A text setting: the icon's value, or the default (also when the icon library is missing).
STRPTR textSetting(STRPTR *toolptr, CONST_STRPTR name, STRPTR defaultText) {
    STRPTR value = GetToolStr(toolptr, name, defaultText);
    return value ? value : defaultText;
}

// A number outside the range its field accepts (0 to 300) is replaced by its default: the
// fields fall back on these settings, and the report's width and margins are summed from them.
// Every replacement is told in one advice.
void keepNumbersInRange() {
    struct Number {
        CONST_STRPTR name;
        LONG *value;
        LONG fallback;
    } numbers[] = {{_PageLength, &TTPageLength, DefPageLength},
                   {_PageWidth, &TTPageWidth, DefPageWidth},
                   {_RightMargin, &TTRightMargin, DefRightMargin},
                   {_LeftMargin, &TTLeftMargin, DefLeftMargin}};
    std::string told;
    for (Number &n : numbers) {
        if (*n.value >= 0 && *n.value <= PAGE_VALUE_MAX) continue;
        char line[ERRMSG_BYTES];
        std::snprintf(line, sizeof line, Msg(msg::ToolOutOfRange), n.name, static_cast<int>(*n.value), 0,
                      static_cast<int>(PAGE_VALUE_MAX), static_cast<int>(n.fallback));
        told += (told.empty() ? "" : "\n") + std::string(line);
        *n.value = n.fallback;
    }
    if (told.empty()) return;
    StringNCopy(ErrMsg, told.c_str(), ERRMSG_BYTES - 1);
    DisplayAdvice(ErrMsg, Msg(msg::InvalidToolType));
}

// The icon beside the program: "PROGDIR:" and the program's file name. FALSE without a name.
bool iconName(STRPTR buffer) {
    char name[NAME_BUFFER];
    if (!GetProgramName(name, NAME_BUFFER)) return false;
    std::snprintf(buffer, NAME_BUFFER, "PROGDIR:%s", FilePart(name));
    return StringLength(FilePart(name)) > 0;
}

// A window field's text, or the setting in force when the field is empty.
CONST_STRPTR fieldOr(int gadget, CONST_STRPTR setting) {
    STRPTR text = GadgetString(gadget);
    return StringLength(text) > 0 ? text : setting;
}

// An icon entry "BUILDJOBS" or "BUILDJOBS=...", the name matched ignoring case.
bool namesBuildJobs(CONST_STRPTR entry) {
    size_t n = std::strlen(BuildJobsTool);
    return strncasecmp(entry, BuildJobsTool, n) == 0 && (entry[n] == '\0' || entry[n] == '=');
}

// BUILDJOBS as the icon gives it; a number outside 0 to MAX_BUILD_JOBS gives the default.
LONG buildJobsSetting(STRPTR *toolptr) {
    LONG jobs = GetToolInt(toolptr, BuildJobsTool, DefBuildJobs);
    return jobs >= 0 && jobs <= MAX_BUILD_JOBS ? jobs : DefBuildJobs;
}

void composeEntries() {
    MakeToolStr(ta[0], _TargetFunction, fieldOr(GD_FunctionStr, TTTargetFunction), TARGET_SETTING_BYTES);
    MakeToolStr(ta[1], _OutputSuffix, TTOutputSuffix, SUFFIX_SETTING_BYTES);
    MakeToolStr(ta[2], _TempFileName, TTTempFileName, NAME_BUFFER - 1);
    MakeToolStr(ta[3], _ListFileName, TTListFileName, NAME_BUFFER - 1);
    MakeToolStr(ta[4], _DefaultOutput, fieldOr(GD_OutFileStr, TTDefaultOutput), NAME_BUFFER - 1);
    MakeToolStr(ta[5], _HelpViewer, TTHelpViewer, NAME_BUFFER - 1);
    const std::pair<CONST_STRPTR, int> numbers[] = {
        {_PageLength, GD_LengthInt}, {_PageWidth, GD_WidthInt}, {_RightMargin, GD_RightInt}, {_LeftMargin, GD_LeftInt}};
    for (int i = 0; i < 4; ++i)
        std::snprintf(ta[6 + i], NAME_BUFFER, "%s=%d", numbers[i].first, static_cast<int>(GadgetNumber(numbers[i].second)));
    MakeToolStr(ta[10], _ScannerName, TTScannerName, NAME_BUFFER - 1);
    MakeToolStr(ta[11], _ScannerOutput, TTScannerOutput, NAME_BUFFER - 1);
    MakeToolStr(ta[12], _CRules, crules::RuleSetName(CRules), NAME_BUFFER - 1);
}

// The thirteen slots, then every entry the icon had behind its thirteenth.
void replaceToolTypes(DiskObject *icon) {
    std::vector<STRPTR> tools;
    for (auto &slot : ta) tools.push_back(slot);
    LONG count = 0;
    for (STRPTR *t = icon->do_ToolTypes; t && *t; ++t, ++count)
        if (count >= TOOL_SLOTS || namesBuildJobs(*t)) tools.push_back(*t);  // BUILDJOBS: no slot, kept
    tools.push_back(nullptr);
    iconToolTypes.swap(tools);
    icon->do_ToolTypes = iconToolTypes.data();
}
}  // namespace

std::array<STRPTR, TOOL_SLOTS> ToolTypeNames() {
    return {_ScannerOutput, _ScannerName, _TargetFunction, _OutputSuffix, _TempFileName, _PageLength,
            _PageWidth, _RightMargin, _LeftMargin, _ListFileName, _DefaultOutput, _HelpViewer, _CRules};
}

LONG ToolTypeMessage(int index) { return index < 12 ? msg::ToolScannerOutput + index : msg::ToolCRules; }

APTR processToolTypes(STRPTR *toolptr) {
    if (!toolptr) return nullptr;
    TTScannerOutput = textSetting(toolptr, _ScannerOutput, DefScannerOutput);
    TTScannerName = textSetting(toolptr, _ScannerName, DefScannerName);
    TTTargetFunction = textSetting(toolptr, _TargetFunction, DefTargetFunction);
    TTOutputSuffix = textSetting(toolptr, _OutputSuffix, DefOutputSuffix);
    TTTempFileName = textSetting(toolptr, _TempFileName, DefTempFileName);
    STRPTR list = textSetting(toolptr, _ListFileName, DefListFileName);
    if (list != DefListFileName) StringNCopy(DefListFileName, list, NAME_BUFFER - 1);  // it changes at run time
    TTListFileName = DefListFileName;
    TTDefaultOutput = textSetting(toolptr, _DefaultOutput, DefDefaultOutput);
    TTHelpViewer = textSetting(toolptr, _HelpViewer, DefHelpViewer);
    TTBuildJobs = buildJobsSetting(toolptr);
    TTPageLength = GetToolInt(toolptr, _PageLength, DefPageLength);
    TTPageWidth = GetToolInt(toolptr, _PageWidth, DefPageWidth);
    TTRightMargin = GetToolInt(toolptr, _RightMargin, DefRightMargin);
    TTLeftMargin = GetToolInt(toolptr, _LeftMargin, DefLeftMargin);
    if (!SelectCRules(GetToolStr(toolptr, _CRules, nullptr))) SelectCRules("classic");  // unknown: the default
    keepNumbersInRange();
    return nullptr;
}

void MakeToolStr(STRPTR buff, CONST_STRPTR toolname, CONST_STRPTR toolstr, LONG strlength) {
    if (!buff || !toolname) return;
    LONG n = StringCopy(buff, toolname);
    buff[n++] = '=';
    buff[n] = '\0';
    LONG room = strlength - StringLength(toolname) - 1;
    StringNCopy(buff + n, toolstr ? toolstr : "", room > 0 ? room : 0);
}

std::string UserSettingsDirectory() { return ConfigDirectory() + "/ramulet"; }
std::string UserSettingsName() { return UserSettingsDirectory() + "/Ramulet"; }

void UpdateIcon() {
    // The settings are the user's: written to their own file, which starts as a copy of the
    // icon beside the program, so that the program's directory need not be writable.
    std::string user = UserSettingsName();
    FreeDiskObject(diskobj);  // a second close keeps only the icon it writes
    diskobj = GetDiskObject(user.c_str());
    char name[NAME_BUFFER];
    if (!diskobj && iconName(name)) diskobj = GetDiskObject(name);
    if (!diskobj) return;
    composeEntries();
    replaceToolTypes(diskobj);
    if (MakeDirectories(UserSettingsDirectory().c_str()) == 0) PutDiskObject(user.c_str(), diskobj);  // not reported
}

LONG About() {
    char name[NAME_BUFFER];
    CONST_STRPTR shown = GetProgramName(name, NAME_BUFFER) ? name : "Ramulet";  // as it was started
    char title[80];
    std::snprintf(title, sizeof title, Msg(msg::AboutTitle), shown);
    ComposeMessage(msg::AboutBody, shown, AuthorName, AuthorContact);
    UserInfo(ErrMsg, title);
    return 1;
}

void ResetSettings() {
    for (const TextDefault &d : textDefaults) StringCopy(d.buffer, d.text);
    TTScannerOutput = DefScannerOutput;
    TTScannerName = DefScannerName;
    TTTargetFunction = DefTargetFunction;
    TTOutputSuffix = DefOutputSuffix;
    TTTempFileName = DefTempFileName;
    TTListFileName = DefListFileName;
    TTDefaultOutput = DefDefaultOutput;
    TTHelpViewer = DefHelpViewer;
    TTBuildJobs = DefBuildJobs;
    TTPageLength = DefPageLength;
    TTPageWidth = DefPageWidth;
    TTRightMargin = DefRightMargin;
    TTLeftMargin = DefLeftMargin;
    CRules = crules::RuleSet::Classic;
}
