// target_icon.cpp: fuzz target of the program icon: its tool types read into the thirteen
// settings with processToolTypes, then written to the user's settings by UpdateIcon and checked.
#include <unistd.h>

#include <cstring>
#include <string>

#include "gui/config.h"
#include "gui/startup.h"
#include "platform/dos.h"
#include "platform/icon.h"
#include "tests/fuzz/targets/ramulet_env.h"
#include "tests/fuzz/targets/support.h"
#include "tests/fuzz/targets/targets.h"

namespace {
constexpr const char *NAME = "icon";

// The icon beside the program, named after the program as PlatformInit was told it.
std::string iconFile() {
    char name[512];
    GetProgramName(name, sizeof name);
    return ProgramDirectory() + "/" + FilePart(name) + ".info";
}

// The user's settings file, which the update writes.
std::string settingsFile() { return UserSettingsName() + ".info"; }

void removeIcon() {
    unlink(iconFile().c_str());
    unlink(settingsFile().c_str());
}

void checkSettings() {
    fuzz::Check(TTListFileName == DefListFileName, NAME, "the list-file setting left its buffer");
    fuzz::Check(std::strlen(DefListFileName) < NAME_BUFFER, NAME, "the list-file setting overran");
    for (STRPTR s : {TTScannerOutput, TTScannerName, TTTargetFunction, TTOutputSuffix, TTTempFileName,
                     TTDefaultOutput, TTHelpViewer})
        fuzz::Check(s != nullptr, NAME, "a text setting is null");
}

// The written icon: the thirteen entries first, in their order, each within its limit.
void checkWrittenIcon(const std::string &text) {
    const LONG limits[TOOL_SLOTS] = {128, 32, 511, 511, 511, 511, 511, 511, 511, 511, 511, 511, 511};
    auto names = ToolTypeNames();
    const int order[TOOL_SLOTS] = {2, 3, 4, 9, 10, 11, 5, 6, 7, 8, 1, 0, 12};  // slot -> name index
    size_t start = 0;
    for (int slot = 0; slot < TOOL_SLOTS; ++slot) {
        size_t end = text.find('\n', start);
        fuzz::Check(end != std::string::npos, NAME, "the icon lost an entry");
        std::string entry = text.substr(start, end - start);
        std::string prefix = std::string(names[order[slot]]) + "=";
        fuzz::Check(entry.compare(0, prefix.size(), prefix) == 0, NAME, "an entry is out of order");
        fuzz::Check(static_cast<LONG>(entry.size()) <= limits[slot], NAME, "an entry exceeds its limit");
        start = end + 1;
    }
}
}  // namespace

int FuzzIcon(const uint8_t *data, size_t size) {
    fuzz::RamuletUp();
    // The icon beside the program (in the build's directory, on a disk) is a link to a file in
    // the scratch directory (in memory), which each input rewrites.
    static const bool cleanup = [] {
        symlink(fuzz::ScratchPath("icon.info").c_str(), iconFile().c_str());
        return std::atexit(removeIcon) == 0;
    }();
    (void)cleanup;
    std::string file = iconFile();
    if (!fuzz::WriteFile(file, data, size)) return 0;
    unlink(settingsFile().c_str());  // the update starts from the icon beside the program
    std::string name = "PROGDIR:" + file.substr(file.rfind('/') + 1, file.size() - file.rfind('/') - 6);
    DiskObject *icon = GetDiskObject(name.c_str());
    {
        fuzz::QuietStderr quiet;
        processToolTypes(icon ? icon->do_ToolTypes : nullptr);
        checkSettings();
        UpdateIcon();
    }
    if (icon) checkWrittenIcon(fuzz::ReadFile(settingsFile()));
    ResetSettings();  // the settings may point into the icons released now
    FreeDiskObject(diskobj);
    diskobj = nullptr;
    FreeDiskObject(icon);
    return 0;
}
