// fltk_hypertext.h: a window that shows pages of text with links and walks between them.
// The help viewer supplies the pages; this window draws them and reports what was chosen.
#pragma once
#include <string>
#include <vector>

struct HyperSpan {
    std::string text;
    int link = -1;  // index into HyperPage::targets; -1 for plain text
    bool bold = false, italic = false, underline = false;
};
using HyperLine = std::vector<HyperSpan>;
struct HyperPage {
    std::string name, title;
    std::vector<HyperLine> lines;
    std::vector<std::string> targets;  // what each link leads to (shown in the dump)
};

// The buttons above the page, left to right.
enum HyperButton { HB_CONTENTS, HB_INDEX, HB_RETRACE, HB_PREVIOUS, HB_NEXT, HB_COUNT };

class HyperDocument {
public:
    virtual ~HyperDocument() = default;
    virtual HyperPage page() = 0;           // the page to show now
    virtual void follow(int link) = 0;      // a link of the current page was chosen
    virtual void press(HyperButton b) = 0;  // a button was pressed
    virtual bool available(HyperButton b) = 0;
    virtual std::string buttonLabel(HyperButton b) = 0;
};

// Shows the document in a window named title until the user closes it (the close button,
// Escape or Q). Returns 0, or 20 when there is no display. With RAMULET_WIDGET_DUMP set, the
// page's name, its buttons and its links with their window coordinates are written to that
// file each time a page is shown.
int RunHypertextWindow(const std::string &title, HyperDocument &doc);
