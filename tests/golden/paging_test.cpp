// paging_test.cpp: the page model on whole reports: page lengths 4, 12, 20 and 66, usable
// widths 40, 60, 70 and 80, margins 0, 5 and 20, and a call chain deeper than the box prefix
// and the function stack hold. Every page sequence below was counted by hand: a page break
// comes before a box when more than length - 11 lines are used, the sections start on a new
// page, and the lists break when the count reaches the length exactly.
#include "engine/report/pagesettings.h"
#include "tests/golden/golden_fixture.h"
#include "tests/golden/projects.h"
#include "tests/support/report_pieces.h"

using namespace projects;
using namespace reportpieces;

namespace {
const std::string FF = "\f";

const std::string pingPongStatsHeading = "Module stat's \"Path = work:proj/\":\n\n";
const std::string pingPongStatsCont = "Module stat's \"Path = work:proj/\" (cont'd):\n\n";
const std::vector<std::string> pingPongStats = {statLine("main.c", 10, 153), statLine("util.c", 10, 110),
                                                statLine("io.c", 4, 42)};
const std::string pingPongTotal = "Total source size = 305 bytes in 24 lines for 3 modules\n";
const std::string pingPongIndex = "Function index \"Path = work:proj/\":\n\n" + indexLine("helper", "io.c", 2) +
                                  indexLine("main", "main.c", 1) + indexLine("ping", "util.c", 1) +
                                  indexLine("pong", "util.c", 1) + indexLine("puts", LIB, 1) +
                                  indexLine("write", LIB, 1);
const std::string nothingUnused = "Un-used function list :\n\nNo non-used functions in the list.\n";

std::vector<std::string> sharedBoxes() {
    return {box(0, "main", "app.c", 1),     box(1, "init", "net.c", 1),     box(2, "log_msg", "db.c", 1),
            box(3, "fflush", LIB, 1),       box(1, "net_send", "net.c", 1), box(2, "log_msg", "db.c", 2),
            box(2, "db_store", "db.c", 1),  box(4, "log_msg", REC, 2),      box(1, "db_store", "db.c", 1),
            box(1, "log_msg", "db.c", 1),   box(1, "extra_fn", LIB, 1)};
}
const std::vector<std::string> sharedStats = {statLine("app.c", 14, 156), statLine("net.c", 11, 116),
                                              statLine("db.c", 9, 96), statLine("data.c", 1, 28)};
const std::vector<std::string> sharedIndex = {
    indexLine("db_store", "db.c", 2), indexLine("extra_fn", LIB, 1), indexLine("fflush", LIB, 1),
    indexLine("init", "net.c", 1),    indexLine("log_msg", "db.c", 4), indexLine("main", "app.c", 1),
    indexLine("net_send", "net.c", 1)};
}  // namespace

using PagingTest = GoldenTest;

// Page length 20: before the third box 13 lines are used, more than 9, so two boxes a page.
TEST_F(PagingTest, TwoBoxesAPageAtLength20) {
    writeFiles(pingPong);
    ASSERT_EQ(build(pingPongList), 0);
    ASSERT_EQ(profile("pp", 20, 80, 0, 0), 0);
    auto b = pingPongBoxes();
    auto H = [](int page) { return header(page, 0, 80); };
    EXPECT_EQ(H(1), "RAMULET (C) 2026 the Ramulet authors - Linux edition                  Page:   1\n" +
                        std::string(80, '-') + "\n\n");
    EXPECT_EQ(report, H(1) + b[0] + b[1] + FF + H(2) + b[2] + b[3] + FF + H(3) + b[4] + b[5] + FF + H(4) + b[6] +
                          b[7] + FF + H(5) + pingPongStatsHeading + pingPongStats[0] + pingPongStats[1] +
                          pingPongStats[2] + "\n" + pingPongTotal + FF + H(6) + pingPongIndex + FF + H(7) +
                          nothingUnused + FF);
}

// Page length 4 leaves no room at all: every page break writes a form feed, even the one
// before the first header, so the report starts with a form feed and the diagram's first page
// holds its header only. In the statistics every module line reaches the length, so each
// is followed by a page with the continuation heading; the lists start above the length and
// never meet it. Width 40 (80 less margins of 20): the banner is longer than 30, so the page
// number follows it directly.
TEST_F(PagingTest, EveryBoxOnItsOwnPageAtLength4WithWidth40AndMargins20) {
    writeFiles(pingPong);
    ASSERT_EQ(build(pingPongList), 0);
    ASSERT_EQ(profile("pp", 4, 80, 20, 20), 0);
    const std::string m(20, ' ');
    auto H = [](int page) { return header(page, 20, 40); };
    EXPECT_EQ(H(1), m + "RAMULET (C) 2026 the Ramulet authors - Linux editionPage:   1\n" + m + std::string(40, '-') +
                        "\n\n");
    std::string expected = FF + H(1);
    int page = 2;
    for (const std::string &b : pingPongBoxes()) expected += FF + H(page++) + indent(b, 20);
    expected += FF + H(10) + m + pingPongStatsHeading;
    for (int i = 0; i < 3; ++i)
        expected += FF + H(11 + 2 * i) + m + pingPongStats[i] + FF + H(12 + 2 * i) + m + pingPongStatsCont;
    expected += "\n" + m + pingPongTotal;
    expected += FF + H(17) + indent(pingPongIndex, 20) + FF + H(18) + indent(nothingUnused, 20) + FF;
    EXPECT_EQ(report, expected);
    EXPECT_TRUE(requesters().empty());
}

// Page length 12 (width 60: the banner fills it, no padding): the first page break writes the
// header without a form feed, and every box needs more than one free line, so page 1 holds the
// header alone and each box gets a page. Each module line gets a page too (the break comes
// before the line), without the continuation heading. The index fills its page with seven
// lines exactly, so its continuation heading follows on a page of its own.
TEST_F(PagingTest, OneBoxAPageAtLength12) {
    writeFiles(shared);
    ASSERT_EQ(build(sharedList), 0);
    ASSERT_EQ(profile("multi", 12, 70, 5, 5), 0);
    const std::string m(5, ' ');
    auto H = [](int page) { return header(page, 5, 60); };
    EXPECT_EQ(H(3), m + "RAMULET (C) 2026 the Ramulet authors - Linux editionPage:   3\n" + m + std::string(60, '-') +
                        "\n\n");
    std::string expected = H(1);
    int page = 2;
    for (const std::string &b : sharedBoxes()) expected += FF + H(page++) + indent(b, 5);
    expected += FF + H(13) + m + "Module stat's \"Path = work:multi/src/\":\n\n";
    for (int i = 0; i < 4; ++i) expected += FF + H(14 + i) + m + sharedStats[i];
    expected += "\n" + m + "Total source size = 396 bytes in 35 lines for 4 modules\n";
    expected += FF + H(18) + m + "Function index \"Path = work:multi/src/\":\n\n";
    for (const std::string &line : sharedIndex) expected += m + line;
    expected += FF + H(19) + m + "Function index \"Path = work:multi/src/\" (cont'd):\n\n";
    expected += FF + H(20) + indent(nothingUnused, 5) + FF;
    EXPECT_EQ(report, expected);
}

// A chain of 106 functions in one module. Boxes deeper than 19 levels keep the prefix of 19
// levels; the stack takes main and the first callees c001 to c099, so the pushes of c100 to
// c105 are refused with a requester each and the diagram is still drawn whole. Eleven boxes a
// page at length 66; the index of 106 functions puts 61 lines on its first page (header,
// heading and 61 lines make 66) and the other 45 under the continuation heading.
// chain.c: main 5 lines 45 bytes, c001 to c104 5 lines 45 bytes each, c105 4 lines 33 bytes.
TEST_F(PagingTest, ChainDeeperThanThePrefixAndTheStack) {
    writeFile("work:deep/chain.c", chainSource(105));
    ASSERT_EQ(build({"work:deep/chain.c"}), 0);
    ASSERT_EQ(profile("deep", DefPageLength, DefPageWidth, DefRightMargin, DefLeftMargin), 0);
    const std::string m(5, ' ');
    auto H = [](int page) { return header(page, 5, 70); };
    std::vector<std::string> boxes = {box(0, "main", "chain.c", 1)};
    for (int i = 1; i <= 105; ++i) boxes.push_back(box(i, chainName(i), "chain.c", 1));
    EXPECT_EQ(boxes[25].substr(0, 76 + 22), std::string("   |") + repeat("   |", 18) + " +-------------------+");
    std::string expected;
    for (size_t i = 0; i < boxes.size(); ++i) {
        if (i % 11 == 0) expected += (i ? FF : "") + H(static_cast<int>(i / 11) + 1);
        expected += indent(boxes[i], 5);
    }
    expected += FF + H(11) + m + "Module stat's \"Path = work:deep/\":\n\n" + m + statLine("chain.c", 529, 4758) + "\n" + m +
                "Total source size = 4758 bytes in 529 lines for 1 module\n";
    expected += FF + H(12) + m + "Function index \"Path = work:deep/\":\n\n";
    for (int i = 1; i <= 61; ++i) expected += m + indexLine(chainName(i), "chain.c", 1);
    expected += FF + H(13) + m + "Function index \"Path = work:deep/\" (cont'd):\n\n";
    for (int i = 62; i <= 105; ++i) expected += m + indexLine(chainName(i), "chain.c", 1);
    expected += m + indexLine("main", "chain.c", 1);
    expected += FF + H(14) + indent(nothingUnused, 5) + FF;
    EXPECT_EQ(report, expected);
    ASSERT_EQ(requesters().size(), 6u);
    for (const auto &r : requesters()) {
        EXPECT_EQ(r.title, "Input ERROR:");
        EXPECT_EQ(r.body, "Internal FElements stack overflow!");
    }
    EXPECT_EQ(StkIndex, 0);
}
