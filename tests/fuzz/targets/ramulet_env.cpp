// ramulet_env.cpp: Ramulet's front end for the fuzz targets: start-up once, headless and quiet.
#include "tests/fuzz/targets/ramulet_env.h"

#include <cstdlib>

#include "GlobalObjects/CommonFuncs.h"
#include "engine/model/ModelIndex.h"
#include "engine/model/RMStructs.h"
#include "engine/report/diagram.h"
#include "engine/report/profile.h"
#include "engine/scan/builder.h"
#include "gui/config.h"
#include "gui/questions.h"
#include "gui/startup.h"
#include "gui/window.h"
#include "platform/dos.h"
#include "platform/exec.h"
#include "platform/headless.h"
#include "tests/fuzz/targets/support.h"

namespace fuzz {
namespace {
long baseline = 0;
char scannerOutput[NAME_BUFFER];  // the scanner's scratch file, in the scratch directory
}

void RamuletUp() {
    Headless().requesters.clear();
    Headless().titles.clear();
    Headless().answers.clear();
    if (RMWnd && lvm) return;  // up already (or brought up by someone else in this process)
    setenv("LANGUAGE", "en", 1);
    setenv("TMPDIR", Scratch().c_str(), 1);  // T: and Sys:T/ lie in the scratch directory
    setenv("XDG_CONFIG_HOME", (Scratch() + "/config").c_str(), 1);  // and the user's settings
    PlatformInit((Scratch() + "/fuzz-ramulet").c_str());
    SetUIBackend(&Headless());
    Headless().reset();
    Headless().printRequesters = false;
    DelayEnabled(false);
    OpenStartupLibraries();
    ResetSettings();
    ResetModel();
    StringNCopy(scannerOutput, (Scratch() + "/scan.out").c_str(), NAME_BUFFER - 1);
    if (SetupProgram() != 0) Fail("env", "front end did not start");
    TTScannerOutput = scannerOutput;
    SetNotifyWindow(RMWnd);
    DisableGadgets();
    baseline = exec_test::LiveAllocations();
}

long BaselineAllocations() { return baseline; }

NoIndexCrossCheck::NoIndexCrossCheck() : was_(model_index::CrossCheck()) { model_index::SetCrossCheck(false); }
NoIndexCrossCheck::~NoIndexCrossCheck() { model_index::SetCrossCheck(was_); }

void FreshModel() {
    bool empty = exec_test::LiveAllocations() == baseline && model_index::test::Live() && NumModules == 0 &&
                 ModCnt == 0 && fCount == 0;
    for (const Module &m : Modules) empty = empty && !m.name && !m.deffncs;
    for (const sfuncs &e : SFuncs) empty = empty && !e.Name;
    if (!empty) ResetModel();
}

void ResetAndCheckModel(const char *target) {
    ResetModel();
    Check(exec_test::LiveAllocations() == baseline, target, "the model leaked allocations");
    Check(StkIndex == 0, target, "the diagram's stack is not empty");
    Check(outputFP == nullptr, target, "the report file was left open");
}
}  // namespace fuzz
