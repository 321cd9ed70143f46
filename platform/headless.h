// headless.h: the backend that keeps the window in memory and takes its input from a script.
// Batch mode and the tests run on it. Requesters are printed to the standard error stream.
#pragma once
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/intuition.h"

class HeadlessBackend : public UIBackend {
public:
    struct Shown {
        std::string title, body, buttons;
        LONG answer;
    };
    // Scripted answers: the button number for the next requesters (1 leftmost ... 0 rightmost).
    std::deque<LONG> answers;
    // The answer when the script is empty: 0 (rightmost, ABORT) unless set otherwise.
    LONG defaultAnswer = 0;
    bool printRequesters = true;  // "TITLE BODY" on the standard error stream
    // Scripted file requester answers: a drawer and a file (and, for a requester that takes
    // several, more files in that drawer); an empty drawer and file cancel.
    struct FileAnswer {
        std::string drawer, file;
        std::vector<std::string> more = {};
    };
    std::deque<FileAnswer> fileAnswers;
    // What happened, for tests.
    std::vector<Shown> requesters;
    std::vector<std::string> titles;  // every window title set
    std::vector<std::vector<TagItem>> fileRequests;
    std::vector<TextView> texts;        // every text window shown
    std::vector<PictureView> pictures;  // every picture window shown
    // Messages delivered, one at a time, when the loop waits on an empty port; when none is
    // left the backend waits for the signals the loop waits for besides its port (a program
    // run in the background ends), and when there are none it delivers the key "q", so that a
    // script always ends.
    std::deque<IntuiMessage> script;
    bool displayAvailable = true;

    bool openScreen(Screen &screen) override;
    void closeScreen(Screen &) override {}
    bool openWindow(Window &) override { return true; }
    void closeWindow(Window &) override {}
    void gadgetChanged(Window &, Gadget &) override {}
    void titleChanged(Window &window) override;
    void menusChanged(Window &) override {}
    void bevelsChanged(Window &) override {}
    void waitForMessages(Window &window) override;
    void wake() override;
    LONG easyRequest(Window *window, const EasyStruct &es) override;
    bool fileRequest(Window *window, FileRequester &request) override;
    // The viewers are recorded and closed at once; without a display they cannot be shown.
    bool showText(Window *, const TextView &view) override;
    bool showPicture(Window *, const PictureView &view) override;
    void reset();

private:
    std::mutex waitLock_;  // wake and a wait for signals
    std::condition_variable woken_;
};

HeadlessBackend &Headless();  // the one headless backend
