// headless.cpp: the in-memory backend with scripted input; requesters go to stderr.
#include "platform/headless.h"

#include <cstdio>
#include <cstring>

#include "platform/tasksignals.h"

// Stands in for a real display by answering from queues and recording what was asked. Each wait
// takes one scripted message and each requester one scripted answer, in order, with fallbacks once
// a queue is empty. The one instance is shared by all callers, so queues and records carry over
// until reset() is called.
HeadlessBackend &Headless() {
    static HeadlessBackend backend;
    return backend;
}

// printRequesters is not touched and keeps its value.
void HeadlessBackend::reset() {
    answers.clear();
    defaultAnswer = 0;
    fileAnswers.clear();
    requesters.clear();
    titles.clear();
    fileRequests.clear();
    texts.clear();
    pictures.clear();
    script.clear();
    displayAvailable = true;
}

bool HeadlessBackend::openScreen(Screen &) { return displayAvailable; }

void HeadlessBackend::titleChanged(Window &window) { titles.emplace_back(window.Title ? window.Title : ""); }

void HeadlessBackend::waitForMessages(Window &window) {
    if (script.empty() && SignalsWaitedFor()) {
        std::unique_lock<std::mutex> hold(waitLock_);
        // The condition is checked before sleeping and after each wake-up, so a signal that is
        // already there returns at once. No message is posted on this path.
        woken_.wait(hold, [&] { return WaitCanReturn(window); });
        return;
    }
    if (script.empty()) {
        PostIntuiMessage(&window, IDCMP_VANILLAKEY, 'q', nullptr);
        return;
    }
    // Copied, because pop_front() destroys the element.
    IntuiMessage m = script.front();
    script.pop_front();
    PostIntuiMessage(&window, m.Class, m.Code, m.IAddress, m.Qualifier);
}

void HeadlessBackend::wake() {
    std::lock_guard<std::mutex> hold(waitLock_);  // a wait is either before its look or asleep
    woken_.notify_all();
}

LONG HeadlessBackend::easyRequest(Window *, const EasyStruct &es) {
    const char *title = es.es_Title ? es.es_Title : "";
    const char *body = es.es_TextFormat ? es.es_TextFormat : "";
    const char *buttons = es.es_GadgetFormat ? es.es_GadgetFormat : "";
    // One button more than there are bars: "Yes|No|Cancel" gives 3, so 0 to 2 are valid and 3
    // becomes 0. The default answer passes the same check.
    LONG count = 1;
    for (const char *p = buttons; *p; ++p) count += *p == '|';
    LONG answer = defaultAnswer;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    if (answer < 0 || answer >= count) answer = 0;  // out of range: the rightmost button
    if (printRequesters) {
        std::fprintf(stderr, "%s %s\n", title, body);
        std::fflush(stderr);
    }
    requesters.push_back({title, body, buttons, answer});
    return answer;
}

bool HeadlessBackend::fileRequest(Window *, FileRequester &request) {
    // Recorded before the answer is looked at, so cancelled requests are listed too.
    fileRequests.push_back(request.tags);
    if (fileAnswers.empty()) return false;
    FileAnswer a = fileAnswers.front();
    fileAnswers.pop_front();
    if (a.drawer.empty() && a.file.empty()) return false;
    request.drawer = a.drawer;
    request.file = a.file;
    // Appended behind whatever the list already holds, the main file before the others.
    if (!a.file.empty()) request.fr_ArgList.push_back(a.file);
    request.fr_ArgList.insert(request.fr_ArgList.end(), a.more.begin(), a.more.end());
    return true;
}

// The view is recorded only when it counts as shown.
bool HeadlessBackend::showText(Window *, const TextView &view) {
    if (!displayAvailable) return false;
    texts.push_back(view);
    return true;
}

bool HeadlessBackend::showPicture(Window *, const PictureView &view) {
    if (!displayAvailable) return false;
    pictures.push_back(view);
    return true;
}
