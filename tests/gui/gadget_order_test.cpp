// gadget_order_test.cpp: the order in which the handlers change the gadgets, seen by a backend
// that records every GT_SetGadgetAttrs: the initial states, the checkboxes, and the list
// view detached before and attached after every change of the slot names.
#include <functional>
#include <map>

#include "GlobalObjects/CommonFuncs.h"
#include "gui/commands.h"
#include "gui/config.h"
#include "gui/filelist.h"
#include "gui/gadgetactions.h"
#include "gui/questions.h"
#include "gui/startup.h"
#include "gui/window.h"
#include "tests/gui/fixture.h"

namespace {
// A gadget's state as far as the handlers change it.
struct State {
    bool disabled = false, checked = false;
    std::string text;
    LONG number = 0;
    int labels = 0;  // 0 none, 1 detached, 2 the file list
    LONG selected = -1;
    static State of(const Gadget &g) {
        State s;
        s.disabled = (g.Flags & GFLG_DISABLED) != 0;
        s.checked = g.Checked;
        s.text = g.Info.Buffer ? g.Info.Buffer : "";
        s.number = g.Info.LongInt;
        s.labels = g.LabelsDetached ? 1 : g.Labels == &FList ? 2 : 0;
        s.selected = g.Selected;
        return s;
    }
};

// The headless backend, with every gadget change written down as "ID what-changed"; everything
// else is the headless backend's.
class Recorder : public testsupport::HeadlessForwarder {
public:
    std::vector<std::string> changes;
    std::map<const Gadget *, State> last;

    void gadgetChanged(Window &w, Gadget &g) override {
        State now = State::of(g);
        auto it = last.find(&g);
        State before = it == last.end() ? State::of(g) : it->second;
        std::string e = std::to_string(g.GadgetID);
        if (g.Kind == LISTVIEW_KIND) {
            e += now.labels == 1 ? " detached" : now.labels == 2 ? " attached sel=" + std::to_string(now.selected) : " none";
        } else {
            if (now.disabled != before.disabled) e += now.disabled ? " disabled" : " enabled";
            if (now.checked != before.checked) e += now.checked ? " ticked" : " unticked";
            if (g.Kind == STRING_KIND && (now.text != before.text || it == last.end())) e += " text=" + now.text;
            if (g.Kind == INTEGER_KIND && now.number != before.number) e += " number=" + std::to_string(now.number);
        }
        last[&g] = now;
        if (recording) changes.push_back(e);
        Headless().gadgetChanged(w, g);
    }
    bool recording = false;
};

class GadgetOrder : public AsStarted {
protected:
    void SetUp() override {
        startProgram = false;
        AsStarted::SetUp();
        SetUIBackend(&recorder);
        ASSERT_EQ(SetupProgram(), 0);
        SetNotifyWindow(RMWnd);
        for (Gadget *g : RMGadgets) recorder.last[g] = State::of(*g);  // as created
    }
    void TearDown() override {
        AsStarted::TearDown();
        SetUIBackend(&Headless());
    }
    // The changes made by one step.
    std::vector<std::string> changesOf(const std::function<void()> &step) {
        recorder.changes.clear();
        recorder.recording = true;
        step();
        recorder.recording = false;
        return recorder.changes;
    }
    Recorder recorder;
};

using V = std::vector<std::string>;
}  // namespace

TEST_F(GadgetOrder, DisableGadgetsLocksFieldsThenUnticksBoxesThenShowsMain) {
    EXPECT_EQ(changesOf(DisableGadgets),
              (V{"12 disabled", "13 disabled", "14 disabled", "16 disabled", "15 disabled", "5", "0", "1", "2", "3",
                 "4", "12 text=main"}));
}

TEST_F(GadgetOrder, CheckboxHandlersChangeTheirFieldsInTheirOrder) {
    DisableGadgets();
    EXPECT_EQ(changesOf([] { PageWidthClicked(0); }), (V{"14 enabled", "4"}));
    EXPECT_EQ(changesOf([] { TargetFunctionClicked(0); }), (V{"12 enabled", "12 text=", "4"}));
    EXPECT_EQ(changesOf([] { StatsOnlyClicked(0); }),
              (V{"12 disabled", "13", "14 disabled", "15", "16", "5", "0", "1", "2", "3"}));
    using Handler = LONG (*)(LONG);
    const std::pair<Handler, const char *> boxes[] = {
        {PageLengthClicked, "13"}, {RightMarginClicked, "15"}, {LeftMarginClicked, "16"}};
    for (auto [handler, field] : boxes)
        EXPECT_EQ(changesOf([h = handler] { h(0); }), (V{std::string(field) + " enabled", "4"}));
}

TEST_F(GadgetOrder, NumberFieldsPutTheSettingBackOnlyWhenOutOfRange) {
    DisableGadgets();
    SetGadgetNumber(GD_LengthInt, 300);
    EXPECT_EQ(changesOf([] { LengthIntClicked(0); }), V{});
    SetGadgetNumber(GD_LengthInt, 301);
    EXPECT_EQ(changesOf([] { LengthIntClicked(0); }), V{"13 number=66"});
    SetGadgetNumber(GD_LeftInt, 5);  // equal to the right margin
    EXPECT_EQ(changesOf([] { LeftIntClicked(0); }), V{"16"});  // the setting 5: the same number
    TTLeftMargin = 2;
    EXPECT_EQ(changesOf([] { LeftIntClicked(0); }), V{"16 number=2"});
}

TEST_F(GadgetOrder, EveryChangeOfTheSlotsDetachesThenAttachesWithTheFirstRowSelected) {
    DisableGadgets();
    const V change = {"8 detached", "8 attached sel=0"};
    SetGadgetString(GD_FileNameStr, "a.c");
    EXPECT_EQ(changesOf([] { FileNameStrClicked(0); }), change);  // the text stays
    EXPECT_EQ(changesOf([] { FilesLVClicked(0); }), V{"9"});      // a.c again: no visible change
    EXPECT_EQ(changesOf([] { AddFileClicked(0); }), V{"9 text="});  // text in the field: only emptied
    Headless().fileAnswers = {{dir, "b.c"}};
    EXPECT_EQ(changesOf([] { AddFileClicked(0); }), (V{"8 detached", "8 attached sel=0", "9"}));
    EXPECT_EQ(changesOf([] { AddFileClicked(0); }), V{"9"});  // cancelled: nothing added
    SetGadgetString(GD_FileNameStr, "zz.c");
    EXPECT_EQ(changesOf([] { DeleteFileClicked(0); }), V{});  // not in the list
    SetGadgetString(GD_FileNameStr, "a.c");
    EXPECT_EQ(changesOf([] { DeleteFileClicked(0); }), (V{"9 text=", "8 detached", "8 attached sel=0"}));
    std::string list = writeFile("l.rm", "x.c\n");
    EXPECT_EQ(changesOf([&] { LoadFileList(list.data()); }), change);
    char missing[] = "missing.rm";
    EXPECT_EQ(changesOf([&] { LoadFileList(missing); }), V{});
}
