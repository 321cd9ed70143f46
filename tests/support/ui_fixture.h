// ui_fixture.h: a headless screen and window for the requester and question tests, with
// the library handles and the requester state as a program finds them at start.
#pragma once
#include <gtest/gtest.h>

#include "GlobalObjects/CommonFuncs.h"
#include "platform/exec.h"
#include "platform/headless.h"
#include "tests/support/test_support.h"

namespace testsupport {

// Gives back every library handle of the common library and forgets injected faults.
inline void resetLibraries() {
    pvCloseCatalog();
    CloseLibs();
    closeASLLib();
    closeIconLib();
    closeUtilityLib();
    for (auto [base, iface] : {std::pair{&IntuitionBase, &IIntuition}, {&GfxBase, &IGraphics},
                               {&GadToolsBase, &IGadTools}, {&AslBase, &IAsl}, {&IconBase, &IIcon},
                               {&UtilityBase, &IUtility}, {&LocaleBase, &ILocale}})
        closeALib(base, iface);
    openedIntuitionLib = openedGraphicsLib = openedGadToolsLib = openedLocaleLib = 0;
    exec_test::ResetLibraries();
}

class UiTest : public ::testing::Test {
protected:
    static constexpr ULONG kIdcmp = IDCMP_GADGETUP | IDCMP_MENUPICK | IDCMP_CLOSEWINDOW | IDCMP_VANILLAKEY;
    NeutralLanguage neutral;
    EnvVar catalogDir{"RAMULET_CATALOG_DIR", "/nonexistent/catalogs"};
    Screen *screen = nullptr;
    Window *window = nullptr;

    void SetUp() override {
        resetLibraries();
        SetUIBackend(nullptr);
        Headless().reset();
        Headless().printRequesters = false;
        screen = LockPubScreen(nullptr);
        ASSERT_NE(screen, nullptr);
        // Not activated: tests that need an active window open one of their own.
        window = OpenWindowTags(nullptr, WA_Title, "Window title", WA_ScreenTitle, "Screen title", WA_IDCMP,
                                kIdcmp, WA_CustomScreen, screen, TAG_DONE);
        ASSERT_NE(window, nullptr);
        userinfo.window = window;
        userinfo.es.es_GadgetFormat = "CONTINUE|ABORT";  // the buttons at program start
    }
    void TearDown() override {
        SetUIBackend(nullptr);
        userinfo.window = nullptr;
        CloseWindow(window);
        UnlockPubScreen(nullptr, screen);
        Headless().reset();
        resetLibraries();
    }
    static const HeadlessBackend::Shown &last() { return Headless().requesters.back(); }
    static size_t shown() { return Headless().requesters.size(); }
    static void answer(std::initializer_list<LONG> buttons) { Headless().answers = buttons; }
};

}  // namespace testsupport
