// listview_gadget_test.cpp: the source-file list's gadget detached from its labels and attached
// again by the list-view memory's gadget calls.
#include "GlobalObjects/CommonFuncs.h"
#include "gui/questions.h"
#include "gui/startup.h"
#include "gui/window.h"
#include "tests/gui/fixture.h"

using ListViewGadget = FrontEnd;

TEST_F(ListViewGadget, DetachAndAttachTheLabels) {
    Gadget *lv = RMGadgets[GD_FilesLV];
    ModifyListView(lv, RMWnd, &FList, 1);
    EXPECT_EQ(lv->Labels, &FList);
    EXPECT_EQ(lv->Selected, 0);
    HideListFromView(lv, RMWnd);
    EXPECT_TRUE(lv->LabelsDetached);
    EXPECT_EQ(lv->Labels, nullptr);
    ModifyListView(lv, RMWnd, nullptr, 0);
    EXPECT_TRUE(lv->LabelsDetached);
    HideListFromView(nullptr, RMWnd);  // no gadget: nothing happens
}
