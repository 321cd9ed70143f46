// viewer.h: the help viewer's document: a hypertext document read from a help file, shown
// page by page, with its contents, index, browse and retrace buttons.
#pragma once
#include <string>

#include "gui/helpviewer/guide.h"
#include "platform/fltk/fltk_hypertext.h"

class GuideViewer : public HyperDocument {
public:
    explicit GuideViewer(const guide::Document &doc) : doc_(doc), reader_(doc) {}
    HyperPage page() override;
    void follow(int link) override;
    void press(HyperButton b) override;
    bool available(HyperButton b) override;
    std::string buttonLabel(HyperButton b) override;
    const guide::Reader &reader() const { return reader_; }
private:
    int target(HyperButton b) const;
    const guide::Document &doc_;
    guide::Reader reader_;
    std::vector<std::string> targets_;  // the links of the page shown, by number
};

// The program: MultiView FILE. 0 after the window was closed; 10 for a wrong command line or
// a file that cannot be shown; 20 without a display.
int HelpViewerMain(int argc, char **argv);
