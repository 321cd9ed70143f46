// fltk_hypertext.cpp: the hypertext window: a row of buttons above a scrolling page whose
// links are drawn as buttons; mouse, Tab and Return choose them.
#include "platform/fltk/fltk_headers.h"
#include "platform/fltk/fltk_hypertext.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/fltk/fltk_backend.h"
#include "platform/fltk/fltk_widgets.h"

namespace {
// Shows a document one page at a time in its own window and runs the event loop until that window
// is hidden. Each page comes from HyperDocument::page(); PageView::setPage measures it and records
// a box for each link, and drawing and mouse handling then work from those boxes. A choice travels
// back as a widget callback: the document is told first, then refresh fetches the page it now
// supplies. Text is measured with FLTK's fonts, so the display must be open before the first page
// is shown.
constexpr int kButtonRow = 34;
constexpr int kMargin = 8;
constexpr int kTextSize = 14;
constexpr int kWindowWidth = 680;
constexpr int kWindowHeight = 520;

Fl_Font fontFor(const HyperSpan &s) {
    Fl_Font f = FL_COURIER;
    if (s.bold) f |= FL_BOLD;
    if (s.italic) f |= FL_ITALIC;
    return f;
}

// link is the span's number in HyperPage::targets, not the place of the box in boxes_. Two spans
// with the same link get a box each.
struct LinkBox {
    int link, x, y, w, h;  // page coordinates
};

// The page: lines of monospaced text; links are raised boxes, the chosen one pressed in.
class PageView : public Fl_Widget {
public:
    PageView(int x, int y, int w, int h) : Fl_Widget(x, y, w, h) { set_visible_focus(); }
    void setPage(const HyperPage &page);
    void draw() override;
    int handle(int event) override;
    const std::vector<LinkBox> &links() const { return boxes_; }
    int selected() const { return selected_; }
    int chosen = -1;  // the link the user chose, taken by the window
private:
    void select(int index);
    HyperPage page_;
    std::vector<LinkBox> boxes_;
    int lineHeight_ = 20;
    int selected_ = -1;  // index into boxes_
};

// Fixes the layout that draw and the mouse test rely on. For a link at px 8 with text 40 wide, the
// box spans 5 to 51, the text is drawn from 10 to 50 and the next span starts at 52. draw repeats
// this arithmetic, so a change of spacing here must be made there too.
void PageView::setPage(const HyperPage &page) {
    page_ = page;
    boxes_.clear();
    selected_ = -1;
    fl_font(FL_COURIER, kTextSize);
    lineHeight_ = fl_height() + 6;
    int widest = 0;
    for (size_t row = 0; row < page_.lines.size(); ++row) {
        int px = kMargin;
        for (const HyperSpan &s : page_.lines[row]) {
            fl_font(fontFor(s), kTextSize);
            int w = static_cast<int>(fl_width(s.text.c_str(), static_cast<int>(s.text.size())));
            if (s.link >= 0) {
                boxes_.push_back({s.link, px - 3, kMargin + static_cast<int>(row) * lineHeight_ + 1, w + 6, lineHeight_ - 2});
                px += 2;  // a little room on both sides of a link button
                w += 2;
            }
            px += w;
        }
        widest = std::max(widest, px);
    }
    int height = kMargin * 2 + static_cast<int>(page_.lines.size()) * lineHeight_;
    // At least as large as the scroll area inside its frame, so that scroll bars show only
    // when the page does not fit.
    Fl_Widget *scroll = parent();
    int innerW = scroll ? scroll->w() - Fl::box_dw(scroll->box()) : 0;
    int innerH = scroll ? scroll->h() - Fl::box_dh(scroll->box()) : 0;
    int pageW = widest + kMargin, pageH = height;
    // A bar on one axis takes room from the other. With an inner area of 676 by 482 and bars 16
    // wide, a page 600 high needs the vertical bar, so it is widened to 660 rather than 676; at
    // 676 it would force a horizontal bar as well.
    if (pageH > innerH) innerW -= Fl::scrollbar_size();
    if (pageW > innerW) innerH -= Fl::scrollbar_size();
    size(std::max(pageW, innerW), std::max(pageH, innerH));
    // The first link starts out chosen, so Return works at once; a page without links keeps -1,
    // which the Return key checks for.
    if (!boxes_.empty()) selected_ = 0;
    redraw();
}

void PageView::draw() {
    fl_push_clip(x(), y(), w(), h());
    fl_color(FL_BACKGROUND2_COLOR);
    fl_rectf(x(), y(), w(), h());
    // Counts the links met so far. It matches boxes_ because setPage visits the spans in this same
    // order and applies the same link >= 0 test.
    size_t box = 0;
    for (size_t row = 0; row < page_.lines.size(); ++row) {
        int px = x() + kMargin;
        int top = y() + kMargin + static_cast<int>(row) * lineHeight_;
        int base = top + lineHeight_ - fl_descent() - 4;
        for (const HyperSpan &s : page_.lines[row]) {
            fl_font(fontFor(s), kTextSize);
            int w = static_cast<int>(fl_width(s.text.c_str(), static_cast<int>(s.text.size())));
            if (s.link >= 0) {
                const LinkBox &b = boxes_[box];
                bool on = static_cast<int>(box) == selected_ && Fl::focus() == this;
                fl_draw_box(on ? FL_DOWN_BOX : FL_UP_BOX, x() + b.x, y() + b.y, b.w, b.h, FL_BACKGROUND_COLOR);
                ++box;
                px += 2;
            }
            fl_color(s.link >= 0 ? FL_BLUE : FL_FOREGROUND_COLOR);
            fl_draw(s.text.c_str(), static_cast<int>(s.text.size()), px, base);  // raw text: no markup
            if (s.underline) fl_line(px, base + 1, px + w, base + 1);
            px += w + (s.link >= 0 ? 2 : 0);
        }
    }
    fl_pop_clip();
}

void PageView::select(int index) {
    if (boxes_.empty()) return;
    int n = static_cast<int>(boxes_.size());
    // Wraps at both ends, also for negative numbers: with 3 links, -1 gives 2 and 3 gives 0.
    selected_ = ((index % n) + n) % n;
    if (auto *scroll = dynamic_cast<Fl_Scroll *>(parent())) {  // keep the chosen link in sight
        const LinkBox &b = boxes_[selected_];
        // The height of a scroll bar is left out whether or not one shows, so the link cannot end
        // up behind it. With visible 470, a box from 500 to 518 scrolls the page to 56, leaving
        // kMargin below the box.
        int top = scroll->yposition(), visible = scroll->h() - Fl::scrollbar_size();
        if (b.y < top) scroll->scroll_to(scroll->xposition(), std::max(0, b.y - kMargin));
        else if (b.y + b.h > top + visible) scroll->scroll_to(scroll->xposition(), b.y + b.h - visible + kMargin);
    }
    redraw();
}

int PageView::handle(int event) {
    switch (event) {
    case FL_FOCUS:
    case FL_UNFOCUS: redraw(); return 1;
    case FL_PUSH: {
        Fl::focus(this);
        int mx = Fl::event_x() - x(), my = Fl::event_y() - y();
        for (size_t i = 0; i < boxes_.size(); ++i) {
            const LinkBox &b = boxes_[i];
            if (mx >= b.x && mx < b.x + b.w && my >= b.y && my < b.y + b.h) {
                selected_ = static_cast<int>(i);
                chosen = b.link;
                // The callback loads a new page and so empties boxes_; b and the loop must not be
                // used after it, hence the immediate return.
                do_callback();
                return 1;
            }
        }
        return 1;
    }
    case FL_KEYBOARD:
        switch (Fl::event_key()) {
        // Tab is consumed even on a page without links, so the focus stays on the page instead of
        // moving to another widget.
        case FL_Tab: select(selected_ + ((Fl::event_state() & FL_SHIFT) ? -1 : 1)); return 1;
        case FL_Enter:
        case FL_KP_Enter:
            if (selected_ < 0) return 1;
            chosen = boxes_[selected_].link;
            do_callback();
            return 1;
        default: return 0;
        }
    default: return Fl_Widget::handle(event);
    }
}

class HyperWindow : public Fl_Double_Window {
public:
    HyperWindow(const std::string &title, HyperDocument &doc);
    int handle(int event) override;
    void showPage(const HyperPage &page);
    void refresh() { showPage(doc_.page()); }
    HyperDocument &doc() { return doc_; }
    PageView *view = nullptr;
private:
    void dump(const HyperPage &page);
    HyperDocument &doc_;
    std::string title_;
    Fl_Scroll *scroll_ = nullptr;
    std::array<Fl_Button *, HB_COUNT> buttons_{};
    std::vector<std::string> labels_;
};

void buttonPressed(Fl_Widget *w, void *which) {
    auto *win = static_cast<HyperWindow *>(w->window());
    // The button's number travels inside the callback's data pointer, as the constructor stored
    // it; it is not an address.
    win->doc().press(static_cast<HyperButton>(reinterpret_cast<intptr_t>(which)));
    win->refresh();
}

void linkChosen(Fl_Widget *w, void *) {
    auto *view = static_cast<PageView *>(w);
    auto *win = static_cast<HyperWindow *>(w->window());
    int link = view->chosen;
    // Cleared before the document moves on, so an old number is never applied to the next page.
    view->chosen = -1;
    if (link < 0) return;
    win->doc().follow(link);
    win->refresh();
}

HyperWindow::HyperWindow(const std::string &title, HyperDocument &doc)
    : Fl_Double_Window(kWindowWidth, kWindowHeight), doc_(doc), title_(title) {
    begin();
    int x = kMargin;
    for (int b = 0; b < HB_COUNT; ++b) {
        // FLTK buttons keep the label pointer without copying the text. All labels are therefore
        // stored before the second loop takes a c_str(); growing the vector later could move the
        // strings and leave earlier buttons with dead pointers.
        labels_.push_back(FltkLabel(doc.buttonLabel(static_cast<HyperButton>(b)).c_str(), 0));
    }
    fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
    for (int b = 0; b < HB_COUNT; ++b) {
        int w = static_cast<int>(fl_width(labels_[b].c_str())) + 24;
        buttons_[b] = new Fl_Button(x, 5, w, kButtonRow - 10, labels_[b].c_str());
        buttons_[b]->callback(buttonPressed, reinterpret_cast<void *>(static_cast<intptr_t>(b)));
        // Keeps the keyboard focus on the page, where Tab and Return walk the links.
        buttons_[b]->clear_visible_focus();
        x += w + 4;
    }
    scroll_ = new Fl_Scroll(0, kButtonRow, kWindowWidth, kWindowHeight - kButtonRow);
    scroll_->box(FL_DOWN_BOX);
    scroll_->color(FL_BACKGROUND2_COLOR);
    // Created while scroll_ is the open group, which makes it the parent that setPage and select
    // look for. The size given here lasts until the first setPage.
    view = new PageView(0, kButtonRow, kWindowWidth, kWindowHeight - kButtonRow);
    view->callback(linkChosen);
    scroll_->end();
    end();
    resizable(scroll_);
    size_range(320, 200);
}

int HyperWindow::handle(int event) {
    // Reached after the page has declined the key. event_key ignores Shift, so q and Q both match;
    // hiding the window ends the loop in RunHypertextWindow.
    if (event == FL_SHORTCUT && (Fl::event_key() == 'q' || Fl::event_key() == FL_Escape)) {
        hide();
        return 1;
    }
    if (event == FL_SHORTCUT && Fl::event_key() == FL_BackSpace && doc_.available(HB_RETRACE)) {
        doc_.press(HB_RETRACE);
        refresh();
        return 1;
    }
    return Fl_Double_Window::handle(event);
}

void HyperWindow::showPage(const HyperPage &page) {
    // The scroll goes back to its origin before the page is placed. scroll_to shifts the children
    // by the change in offset, so the other order would push the page away from the corner after a
    // scrolled page.
    scroll_->scroll_to(0, 0);
    view->position(scroll_->x() + Fl::box_dx(scroll_->box()), scroll_->y() + Fl::box_dy(scroll_->box()));
    view->setPage(page);
    for (int b = 0; b < HB_COUNT; ++b) {
        if (doc_.available(static_cast<HyperButton>(b))) buttons_[b]->activate();
        else buttons_[b]->deactivate();
    }
    std::string caption = page.title.empty() ? title_ : title_ + ": " + page.title;
    copy_label(caption.c_str());
    scroll_->redraw();
    dump(page);
}

void HyperWindow::dump(const HyperPage &page) {
    const char *path = std::getenv("RAMULET_WIDGET_DUMP");
    if (!path || !*path) return;
    std::string temp = std::string(path) + ".tmp";
    FILE *f = std::fopen(temp.c_str(), "w");
    if (!f) return;
    std::fprintf(f, "viewer page=\"%s\" title=\"%s\" w=%d h=%d\n", page.name.c_str(), page.title.c_str(), w(), h());
    for (int b = 0; b < HB_COUNT; ++b) {
        Fl_Button *btn = buttons_[b];
        std::fprintf(f, "button label=\"%s\" x=%d y=%d w=%d h=%d active=%d\n", btn->label(), btn->x(), btn->y(),
                     btn->w(), btn->h(), btn->active() ? 1 : 0);
    }
    int dx = view->x(), dy = view->y();  // the page's origin in the window
    for (const LinkBox &b : view->links()) {
        // A link number outside targets is written with an empty target instead of reading past
        // the vector.
        const std::string &target = b.link >= 0 && b.link < static_cast<int>(page.targets.size()) ? page.targets[b.link] : "";
        std::fprintf(f, "link target=\"%s\" x=%d y=%d w=%d h=%d\n", target.c_str(), dx + b.x, dy + b.y, b.w, b.h);
    }
    std::fclose(f);
    std::rename(temp.c_str(), path);
}
}  // namespace

int RunHypertextWindow(const std::string &title, HyperDocument &doc) {
    if (!fltk_backend::OpenDisplay()) return 20;
    HyperWindow window(title, doc);
    window.refresh();
    window.position((Fl::w() - window.w()) / 2, (Fl::h() - window.h()) / 2);
    window.show();
    // Given after show so that the keys reach the page without a click first.
    Fl::focus(window.view);
    while (window.shown()) Fl::wait();
    return 0;
}
