// config.cpp: the thirteen settings: names, defaults, reading them from the icons' tool types,
// writing them back to the user's settings icon; the About requester and the version string.
#include "gui/config.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/jobs.h"
#include "engine/scan/modernscan.h"
#include "gui/commands.h"
#include "gui/questions.h"
#include "gui/rulesmenu.h"
#include "gui/startup.h"
#include "gui/window.h"
#include "platform/dos.h"
#include "platform/icon.h"

char _ScannerOutput[TOOL_NAME_BYTES], _ScannerName[TOOL_NAME_BYTES], _TargetFunction[TOOL_NAME_BYTES],
    _OutputSuffix[TOOL_NAME_BYTES], _TempFileName[TOOL_NAME_BYTES], _PageLength[TOOL_NAME_BYTES],
    _PageWidth[TOOL_NAME_BYTES], _RightMargin[TOOL_NAME_BYTES], _LeftMargin[TOOL_NAME_BYTES],
    _ListFileName[TOOL_NAME_BYTES], _DefaultOutput[TOOL_NAME_BYTES], _HelpViewer[TOOL_NAME_BYTES];
char _CRules[TOOL_NAME_BYTES];

char DefScannerOutput[NAME_BUFFER], DefScannerName[NAME_BUFFER],
    DefTargetFunction[TARGET_SETTING_BYTES], DefOutputSuffix[SUFFIX_SETTING_BYTES],
    DefTempFileName[NAME_BUFFER], DefListFileName[NAME_BUFFER],
    DefDefaultOutput[NAME_BUFFER], DefHelpViewer[NAME_BUFFER];

STRPTR TTScannerName = DefScannerName, TTTargetFunction = DefTargetFunction,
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
// How a setting is read, written back and reset.
enum class Kind {
    Text,      // a text: the icon's value, or its default buffer
    ListFile,  // a text that changes at run time: always kept in its default buffer
    Number,    // a page number: written back from its window field
    Rules,     // the C rules in force (CRules): classic or modern
};

// One setting a row: its tool-type name (buffer, catalog message), its entry among the ones
// written back, where it is in force and its default.
struct Setting {
    char *name;
    LONG message;
    int slot;  // its entry in ta
    Kind kind;
    STRPTR *text;          // Text, ListFile: the setting in force
    char *defaultText;     // its default buffer
    CONST_STRPTR builtIn;  // the default buffer's built-in text
    LONG room;             // the entry's room: name, '=' and value (MakeToolStr's length)
    int field;             // the window field whose text is written back instead, or -1
    LONG *number = nullptr;  // Number: the setting in force
    LONG defaultNumber = 0;
};

constexpr int NO_FIELD = -1;

constexpr Setting text(char *name, LONG message, int slot, STRPTR *inForce, char *buffer, CONST_STRPTR builtIn,
                       LONG room = NAME_BUFFER - 1, int field = NO_FIELD, Kind kind = Kind::Text) {
    return {name, message, slot, kind, inForce, buffer, builtIn, room, field};
}
constexpr Setting number(char *name, LONG message, int slot, LONG *inForce, LONG fallback, int field) {
    return {name, message, slot, Kind::Number, nullptr, nullptr, nullptr, NAME_BUFFER - 1, field, inForce, fallback};
}

// In the order of the names' messages (ToolTypeNames); slot is the entry each one writes back.
constexpr Setting SETTINGS[] = {
    text(_ScannerOutput, msg::ToolScannerOutput, 11, &TTScannerOutput, DefScannerOutput, "Sys:T/scan.out"),
    text(_ScannerName, msg::ToolScannerName, 10, &TTScannerName, DefScannerName, "RMDefScanner"),
    text(_TargetFunction, msg::ToolTargetFunction, 0, &TTTargetFunction, DefTargetFunction, "main",
         TARGET_SETTING_BYTES, GD_FunctionStr),
    text(_OutputSuffix, msg::ToolOutputSuffix, 1, &TTOutputSuffix, DefOutputSuffix, ".diagram", SUFFIX_SETTING_BYTES),
    text(_TempFileName, msg::ToolTempFileName, 2, &TTTempFileName, DefTempFileName, "Sys:T/Funcs.txt"),
    number(_PageLength, msg::ToolPageLength, 6, &TTPageLength, DefPageLength, GD_LengthInt),
    number(_PageWidth, msg::ToolPageWidth, 7, &TTPageWidth, DefPageWidth, GD_WidthInt),
    number(_RightMargin, msg::ToolRightMargin, 8, &TTRightMargin, DefRightMargin, GD_RightInt),
    number(_LeftMargin, msg::ToolLeftMargin, 9, &TTLeftMargin, DefLeftMargin, GD_LeftInt),
    text(_ListFileName, msg::ToolListFileName, 3, &TTListFileName, DefListFileName, "Ramula.rm", NAME_BUFFER - 1, NO_FIELD,
         Kind::ListFile),
    text(_DefaultOutput, msg::ToolDefaultOutput, 4, &TTDefaultOutput, DefDefaultOutput, "Ramula_Output", NAME_BUFFER - 1,
         GD_OutFileStr),
    text(_HelpViewer, msg::ToolHelpViewer, 5, &TTHelpViewer, DefHelpViewer, "MultiView"),
    {_CRules, msg::ToolCRules, 12, Kind::Rules, nullptr, nullptr, nullptr, NAME_BUFFER - 1, NO_FIELD},
};
static_assert(std::size(SETTINGS) == TOOL_SLOTS, "one row per setting slot");

// Every slot taken by exactly one row.
constexpr bool slotsArePermuted() {
    unsigned taken = 0;
    for (const Setting &s : SETTINGS) {
        if (s.slot < 0 || s.slot >= TOOL_SLOTS || (taken & (1u << s.slot))) return false;
        taken |= 1u << s.slot;
    }
    return true;
}
static_assert(slotsArePermuted(), "each entry written back by one setting");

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
    std::string told;
    for (const Setting &n : SETTINGS) {
        if (n.kind != Kind::Number || (*n.number >= 0 && *n.number <= PAGE_VALUE_MAX)) continue;
        char line[ERRMSG_BYTES];
        std::snprintf(line, sizeof line, Msg(msg::ToolOutOfRange), n.name, static_cast<int>(*n.number), 0,
                      static_cast<int>(PAGE_VALUE_MAX), static_cast<int>(n.defaultNumber));
        told += (told.empty() ? "" : "\n") + std::string(line);
        *n.number = n.defaultNumber;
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

// The settings files that are there but are no settings file (a FIFO, a device, a file larger
// than MAX_ICON_BYTES), told one line each: the icons read refuse them, so their settings are
// the defaults.
void tellRefusedSettingsFiles() {
    std::vector<std::string> files = {UserSettingsName() + ".info"};
    char beside[NAME_BUFFER];
    if (iconName(beside)) files.push_back(std::string(beside) + ".info");
    for (const std::string &file : files) {
        FileFacts facts = ExamineFile(file.c_str());
        if (!facts.exists || (facts.regular && facts.bytes <= MAX_ICON_BYTES)) continue;
        ComposeMessage(msg::SettingsFileRefused, ResolvePath(file.c_str()).c_str(), static_cast<long>(MAX_ICON_BYTES));
        DisplayAdvice(ErrMsg, Msg(msg::UserAdvisement));
    }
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

// A setting's entry as it is written back.
void composeEntry(const Setting &s) {
    char *entry = ta[s.slot];
    switch (s.kind) {
    case Kind::Text:
    case Kind::ListFile:
        MakeToolStr(entry, s.name, s.field == NO_FIELD ? *s.text : fieldOr(s.field, *s.text), s.room);
        break;
    case Kind::Number:
        std::snprintf(entry, NAME_BUFFER, "%s=%d", s.name, static_cast<int>(GadgetNumber(s.field)));
        break;
    case Kind::Rules:
        MakeToolStr(entry, s.name, crules::RuleSetName(CRules), s.room);
        break;
    }
}

// A setting as the icon gives it.
void readSetting(const Setting &s, STRPTR *toolptr) {
    switch (s.kind) {
    case Kind::Text:
        *s.text = textSetting(toolptr, s.name, s.defaultText);
        break;
    case Kind::ListFile: {
        STRPTR value = textSetting(toolptr, s.name, s.defaultText);
        if (value != s.defaultText) StringNCopy(s.defaultText, value, NAME_BUFFER - 1);
        *s.text = s.defaultText;
        break;
    }
    case Kind::Number:
        *s.number = GetToolInt(toolptr, s.name, s.defaultNumber);
        break;
    case Kind::Rules:
        if (!SelectCRules(GetToolStr(toolptr, s.name, nullptr))) SelectCRules("classic");  // unknown: the default
        break;
    }
}

void resetSetting(const Setting &s) {
    switch (s.kind) {
    case Kind::Text:
    case Kind::ListFile:
        StringCopy(s.defaultText, s.builtIn);
        *s.text = s.defaultText;
        break;
    case Kind::Number:
        *s.number = s.defaultNumber;
        break;
    case Kind::Rules:
        CRules = crules::RuleSet::Classic;
        break;
    }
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
    std::array<STRPTR, TOOL_SLOTS> names{};
    for (int i = 0; i < TOOL_SLOTS; ++i) names[i] = SETTINGS[i].name;
    return names;
}

LONG ToolTypeMessage(int index) { return SETTINGS[index].message; }

APTR processToolTypes(STRPTR *toolptr) {
    tellRefusedSettingsFiles();
    if (!toolptr) return nullptr;
    for (const Setting &s : SETTINGS) readSetting(s, toolptr);
    TTBuildJobs = buildJobsSetting(toolptr);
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
    for (const Setting &s : SETTINGS) composeEntry(s);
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
    for (const Setting &s : SETTINGS) resetSetting(s);
    TTBuildJobs = DefBuildJobs;
}
