// helpers_test.cpp: the FLTK backend's conversions: file patterns into the file chooser's
// filters, gadget labels into FLTK labels, button positions into requester answers.
#include <gtest/gtest.h>

#include "platform/fltk/fltk_backend.h"

TEST(FltkHelpers, FilePatternsBecomeFiltersTheChooserCanShow) {
    struct Case {
        const char *pattern, *filter;
    } cases[] = {
        {"#?", "*"}, {"#?.rm", "*.rm"}, {"", "*"}, {nullptr, "*"},
        // Alternatives with commas: the chooser's filter menu takes a '|' for a new entry.
        {"#?.(dot|svg|png|pdf)", "*.{dot,svg,png,pdf}"}, {"(a|b)#?", "{a,b}*"},
        {"~(#?.info)", "*"}, {"#a", "*"}, {"x'#y", "x#y"},
    };
    for (const Case &c : cases) EXPECT_EQ(FltkFilterFromPattern(c.pattern), c.filter) << (c.pattern ? c.pattern : "null");
}

TEST(FltkHelpers, LabelsAndAnswers) {
    EXPECT_EQ(FltkLabel("_Add File", '_'), "&Add File");
    EXPECT_EQ(FltkLabel("Save & go @", 0), "Save && go @@");
    EXPECT_EQ(FltkRequesterAnswer(0, 2), 1);
    EXPECT_EQ(FltkRequesterAnswer(1, 2), 0);
    EXPECT_EQ(FltkRequesterAnswer(0, 1), 0);
}
