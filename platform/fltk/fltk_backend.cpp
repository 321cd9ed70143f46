// fltk_backend.cpp: screens, windows, gadgets, menus and bevel boxes shown with FLTK.
// The platform records stay the truth; this file mirrors them into widgets and back.
#include "platform/fltk/fltk_backend.h"
#include "platform/fltk/fltk_headers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/fltk/fltk_requesters.h"
#include "platform/fltk/fltk_viewers.h"
#include "platform/fltk/fltk_widgets.h"

namespace fltk_backend {

namespace {
// Mirrors window, gadget, menu and bevel records into FLTK widgets and turns widget callbacks into
// messages for the program. openWindow builds a WindowView with one widget per supported gadget
// and enters it in views, the map through which callbacks and change notices find each other's
// side. A user action updates the gadget record first and then posts a message; a change by the
// program travels the other way through mirror. waitForMessages runs the FLTK loop until a wait
// can end. OpenDisplay has to succeed before a window is made, and the records must outlive their
// widgets, which hold plain pointers to them.
constexpr int kMenuBarHeight = 25;  // the original's title bar, where the menu strip lives
constexpr Fl_Font kFont = FL_HELVETICA;

std::map<Window *, std::unique_ptr<WindowView>> views;

Gadget *gadgetOf(Fl_Widget *w) { return static_cast<Gadget *>(w->user_data()); }

// ---- text fields: the record's buffer follows the widget as the user types ----
void copyFieldText(Fl_Input_ *input, Gadget &g) {
    if (g.Text.empty()) return;
    // strncpy may fill the buffer without a closing zero when the text is too long, so the last
    // byte is set separately.
    std::strncpy(g.Text.data(), input->value(), g.Text.size() - 1);
    g.Text.back() = '\0';
    if (g.Kind == INTEGER_KIND) {
        const char *t = g.Text.data();
        // The prefix is skipped by hand: "0x1F" is read from "1F" in base 16 and gives 31, while
        // "010" stays decimal and gives 10. Text without digits gives 0.
        bool hex = t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
        long v = std::strtol(hex ? t + 2 : t, nullptr, hex ? 16 : 10);
        g.Info.LongInt = static_cast<LONG>(v);
    }
}

void fieldCallback(Fl_Widget *w, void *) {
    auto *input = static_cast<Fl_Input_ *>(w);
    Gadget *g = gadgetOf(w);
    Window *win = windowOfWidget(w);
    if (!g || !win) return;
    // The record is brought up to date on every change, before any message goes out, so whoever
    // handles the message reads the new text.
    copyFieldText(input, *g);
    // The callback runs for plain edits as well as for Enter; only Enter on either key block is
    // reported to the program.
    bool enter = Fl::event() == FL_KEYBOARD &&
                 (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter);
    if (!enter) return;
    PostIntuiMessage(win, IDCMP_GADGETUP, 0, g);
    Fl::focus(w->window());  // Return ends text entry, as on the original
}

void buttonCallback(Fl_Widget *w, void *) {
    Gadget *g = gadgetOf(w);
    if (Window *win = windowOfWidget(w)) PostIntuiMessage(win, IDCMP_GADGETUP, 0, g);
}

void checkCallback(Fl_Widget *w, void *) {
    Gadget *g = gadgetOf(w);
    Window *win = windowOfWidget(w);
    if (!g || !win) return;
    g->Checked = static_cast<Fl_Button *>(w)->value() != 0;
    // Checked and GFLG_SELECTED hold the same state in two places and have to change together.
    g->Flags = g->Checked ? (g->Flags | GFLG_SELECTED) : (g->Flags & ~GFLG_SELECTED);
    PostIntuiMessage(win, IDCMP_GADGETUP, g->Checked ? 1 : 0, g);
}

void listCallback(Fl_Widget *w, void *) {
    auto *browser = static_cast<Fl_Hold_Browser *>(w);
    Gadget *g = gadgetOf(w);
    Window *win = windowOfWidget(w);
    int line = browser->value();  // 1-based; 0 when the click hit no row
    // A click below the last row leaves the record's selection as it was and posts nothing.
    if (!g || !win || line < 1) return;
    g->Selected = line - 1;
    PostIntuiMessage(win, IDCMP_GADGETUP, static_cast<UWORD>(line - 1), g);
}

// Replaces FLTK's default window callback, which would hide the window. Here the window stays open
// until the program answers the message by closing it.
void closeCallback(Fl_Widget *w, void *) {
    if (auto *gw = dynamic_cast<GadgetWindow *>(w)) PostIntuiMessage(&gw->record(), IDCMP_CLOSEWINDOW, 0, nullptr);
}

// The item's user data is no address but the menu number that buildMenu packed into the pointer,
// cast back here.
void menuCallback(Fl_Widget *w, void *data) {
    if (Window *win = windowOfWidget(w))
        PostIntuiMessage(win, IDCMP_MENUPICK, static_cast<UWORD>(reinterpret_cast<uintptr_t>(data)), nullptr);
}

// ---- gadgets to widgets ----
void placeLabel(Fl_Widget *w, const Gadget &g) {
    ULONG place = g.LabelPlace & ~NG_HIGHLABEL;
    if (place & PLACETEXT_LEFT) w->align(FL_ALIGN_LEFT);
    else if (place & PLACETEXT_RIGHT) w->align(FL_ALIGN_RIGHT);
    else if (place & PLACETEXT_ABOVE) w->align(FL_ALIGN_TOP);
    else if (place & PLACETEXT_BELOW) w->align(FL_ALIGN_BOTTOM);
    else w->align(FL_ALIGN_CENTER | FL_ALIGN_INSIDE);
    if (g.LabelPlace & NG_HIGHLABEL) w->labelfont(kFont | FL_BOLD);
}

// Creates the widget for a gadget record and ties the two together. The widget joins the group
// opened by the caller's begin(), which then owns it. A kind without a case gives null, and the
// gadget then has no widget to mirror into.
Fl_Widget *makeWidget(Gadget &g) {
    int x = g.LeftEdge, y = g.TopEdge, w = g.Width, h = g.Height;
    Fl_Widget *widget = nullptr;
    switch (g.Kind) {
    case BUTTON_KIND:
        widget = new GadgetButton(x, y, w, h);
        widget->callback(buttonCallback);
        break;
    case CHECKBOX_KIND:
        widget = new GadgetCheckBox(x, y, w, h);
        widget->callback(checkCallback);
        break;
    case STRING_KIND:
    case INTEGER_KIND: {
        Fl_Input_ *input = g.Kind == STRING_KIND ? static_cast<Fl_Input_ *>(new GadgetInput(x, y, w, h, g.TabCycle))
                                                 : new GadgetIntInput(x, y, w, h, g.TabCycle);
        // One place is kept for the closing zero: a 32-byte buffer gives a limit of 31. An empty
        // buffer gives 0, so nothing can be typed.
        input->maximum_size(g.Text.empty() ? 0 : static_cast<int>(g.Text.size() - 1));
        // FL_WHEN_CHANGED keeps the record in step with typing; the other flag reports Enter even
        // when the text has not changed since the last callback.
        input->when(FL_WHEN_CHANGED | FL_WHEN_ENTER_KEY_ALWAYS);
        input->callback(fieldCallback);
        widget = input;
        break;
    }
    case LISTVIEW_KIND: {
        auto *browser = new GadgetList(x, y, w, h);
        // Reports a click on the row that is already selected too, so choosing the same row again
        // still reaches the program.
        browser->when(FL_WHEN_RELEASE_ALWAYS);
        browser->callback(listCallback);
        widget = browser;
        break;
    }
    default: return nullptr;
    }
    widget->copy_label(FltkLabel(g.Label.c_str(), g.Underscore).c_str());
    widget->labelfont(kFont);
    placeLabel(widget, g);
    // gadgetOf reads this pointer back in the callbacks, so the record must stay at its address as
    // long as the widget lives.
    widget->user_data(&g);
    if (g.Kind != STRING_KIND && g.Kind != INTEGER_KIND) widget->clear_visible_focus();
    return widget;
}

void mirrorList(Fl_Hold_Browser *browser, const Gadget &g) {
    // clear() loses the scroll position, so it is saved first and put back at the end, limited to
    // the new rows: with 8 saved and 5 rows left, row 5 is used.
    int top = browser->topline();
    browser->clear();
    // A detached list is not walked at all and the browser stays empty, so the program can relink
    // its nodes meanwhile. The walk ends at the list's end node, whose ln_Succ is null.
    if (g.Labels && !g.LabelsDetached)
        for (Node *n = g.Labels->lh_Head; n && n->ln_Succ; n = n->ln_Succ)
            browser->add(n->ln_Name && *n->ln_Name ? (std::string("@.") + n->ln_Name).c_str() : "");  // "@." shows the rest as it is
    int rows = browser->size();
    // Selected counts from 0 and FLTK rows from 1. A value outside the rows, such as -1, leaves
    // nothing selected.
    if (g.Selected >= 0 && g.Selected < rows) browser->select(g.Selected + 1);
    if (rows > 0) browser->topline(top < 1 ? 1 : (top > rows ? rows : top));
}

// Copies the record's state into its widget. FLTK's value setters do not run callbacks, so a
// change made by the program does not come back to it as a message.
void mirror(Fl_Widget *widget, const Gadget &g) {
    if (g.Flags & GFLG_DISABLED) widget->deactivate();
    else widget->activate();
    switch (g.Kind) {
    case CHECKBOX_KIND: static_cast<Fl_Button *>(widget)->value(g.Checked ? 1 : 0); break;
    case STRING_KIND:
    case INTEGER_KIND: {
        auto *input = static_cast<Fl_Input_ *>(widget);
        const char *text = g.Text.empty() ? "" : g.Text.data();
        // Setting the value moves the cursor, so an equal text is left alone and the user's place
        // in the field is kept.
        if (std::strcmp(input->value(), text) != 0) input->value(text);
        break;
    }
    case LISTVIEW_KIND: mirrorList(static_cast<Fl_Hold_Browser *>(widget), g); break;
    default: break;
    }
    widget->redraw();
}

// ---- menus ----
void buildMenu(WindowView &view, const Window &window) {
    view.menuLabels.clear();
    view.menuItems.clear();
    // Labels first, so that the items' pointers into them stay valid.
    for (const Menu *m = window.MenuStrip; m; m = m->NextMenu) {
        view.menuLabels.push_back(FltkLabel(m->MenuName.c_str(), 0));
        for (const MenuItem *i = m->FirstItem; i; i = i->NextItem)
            view.menuLabels.push_back(i->Bar ? "" : FltkLabel(i->Label.c_str(), 0));
    }
    size_t label = 0;
    UWORD menuNumber = 0;
    for (const Menu *m = window.MenuStrip; m; m = m->NextMenu, ++menuNumber) {
        view.menuItems.push_back(Fl_Menu_Item{view.menuLabels[label++].c_str(), 0, nullptr, nullptr, FL_SUBMENU, 0, 0, 0, 0});
        UWORD itemNumber = 0;
        // label moves on for bars as well, since the first pass stored an empty label for each of
        // them; otherwise later items would show the wrong text.
        for (const MenuItem *i = m->FirstItem; i; i = i->NextItem, ++itemNumber, ++label) {
            // With the items Open, bar, Quit, the bar takes number 1 and Quit gets number 2,
            // though FLTK holds just two entries.
            if (i->Bar) {  // a bar is an item of its own in the numbering, a divider here
                if (view.menuItems.back().text) view.menuItems.back().flags |= FL_MENU_DIVIDER;
                continue;
            }
            // FLTK wants the lower-case letter for a Ctrl shortcut. The cast keeps a negative char
            // out of tolower, which is undefined for it.
            int key = i->Command ? FL_CTRL + std::tolower(static_cast<unsigned char>(i->Command)) : 0;
            auto code = static_cast<uintptr_t>(FULLMENUNUM(menuNumber, itemNumber, 0x1F));
            int flags = (i->Flags & CHECKIT ? FL_MENU_TOGGLE | (i->Flags & CHECKED ? FL_MENU_VALUE : 0) : 0) |
                        (i->Flags & ITEMENABLED ? 0 : FL_MENU_INACTIVE);
            view.menuItems.push_back(Fl_Menu_Item{view.menuLabels[label].c_str(), key, menuCallback,
                                                  reinterpret_cast<void *>(code), flags, 0, 0, 0, 0});
        }
        view.menuItems.push_back(Fl_Menu_Item{nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0});
    }
    view.menuItems.push_back(Fl_Menu_Item{nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0});
    for (auto &item : view.menuItems) {
        item.labelfont(kFont);
        item.labelsize(FL_NORMAL_SIZE);
    }
}

class Backend : public UIBackend {
public:
    bool openScreen(Screen &screen) override;
    // Nothing to undo: the display is opened once and stays open for the whole run.
    void closeScreen(Screen &) override {}
    bool openWindow(Window &window) override;
    void closeWindow(Window &window) override;
    void gadgetChanged(Window &window, Gadget &gadget) override;
    void titleChanged(Window &window) override;
    void menusChanged(Window &window) override;
    void bevelsChanged(Window &window) override;
    void waitForMessages(Window &window) override;
    void wake() override { Fl::awake(); }  // any thread: the main loop's Fl::wait returns
    void drawArc(Window &window, WORD cx, WORD cy, WORD rx, WORD ry, LONG start, LONG end) override;
    bool fontRequest(Window *window, CONST_STRPTR title, std::string &name, UWORD &size) override {
        return ShowFontRequest(window, title, name, size);
    }
    LONG easyRequest(Window *window, const EasyStruct &es) override { return ShowEasyRequest(window, es); }
    bool showText(Window *window, const TextView &view) override { return ShowTextViewer(window, view); }
    bool showPicture(Window *window, const PictureView &view) override { return ShowPictureViewer(window, view); }
    bool fileRequest(Window *window, FileRequester &request) override { return ShowFileRequest(window, request); }
};

bool Backend::openScreen(Screen &screen) {
    if (!OpenDisplay()) return false;
    Fl::visible_focus(0);  // only text fields take the keyboard, as on the original
    screen.Width = static_cast<WORD>(Fl::w());
    screen.Height = static_cast<WORD>(Fl::h());
    fl_font(kFont, FL_NORMAL_SIZE);
    screen.font.tf_YSize = static_cast<UWORD>(FL_NORMAL_SIZE);
    // Adding 0.5 before the cast rounds the digit width to the nearest pixel instead of cutting
    // it.
    screen.font.tf_XSize = static_cast<UWORD>(fl_width("0") + 0.5);
    screen.font.name = "helvetica";
    // fontAttr points into font.name, so the name has to be set first and not changed afterwards.
    screen.fontAttr = {screen.font.name.c_str(), static_cast<UWORD>(FL_NORMAL_SIZE), 0, 0};
    // The title bar the gadget offsets count in is the menu bar: font height + top border + 1.
    screen.WBorTop = static_cast<BYTE>(kMenuBarHeight - FL_NORMAL_SIZE - 1);
    screen.WBorLeft = 0;  // the window manager draws the frame outside the window
    screen.WBorRight = 0;
    screen.WBorBottom = 0;
    return true;
}

bool Backend::openWindow(Window &window) {
    auto view = std::make_unique<WindowView>();
    Screen *screen = window.WScreen;
    view->menuHeight = screen ? screen->RPort.Font->tf_YSize + screen->WBorTop + 1 : kMenuBarHeight;
    view->window = std::make_unique<GadgetWindow>(window.LeftEdge, window.TopEdge, window.Width, window.Height, window);
    GadgetWindow &w = *view->window;
    w.copy_label(window.Title ? window.Title : "");
    w.callback(closeCallback);
    w.resizable(nullptr);
    w.size_range(window.Width, window.Height, window.Width, window.Height);  // not resizable
    // Widgets constructed between begin() and end() become children of this window. The menu bar
    // comes first and so is child 0, which bevelsChanged relies on when it inserts at 1.
    w.begin();
    w.menuBar = new Fl_Menu_Bar(0, 0, window.Width, view->menuHeight);
    w.menuBar->box(FL_FLAT_BOX);
    for (Gadget *g = window.FirstGadget; g; g = g->NextGadget) {
        Fl_Widget *widget = makeWidget(*g);
        g->backendData = widget;
        if (widget) mirror(widget, *g);
    }
    w.end();
    window.BorderTop = static_cast<BYTE>(view->menuHeight);
    window.BorderLeft = window.BorderRight = window.BorderBottom = 0;
    window.backendData = view.get();
    w.show();
    // Moving the unique_ptr leaves the view at its address, so the backendData set above stays
    // valid.
    views[&window] = std::move(view);
    Fl::flush();
    return true;
}

void Backend::closeWindow(Window &window) {
    // The gadget pointers are cleared before the widgets are deleted, so a later gadgetChanged
    // finds null and returns.
    for (Gadget *g = window.FirstGadget; g; g = g->NextGadget) g->backendData = nullptr;
    window.backendData = nullptr;
    auto it = views.find(&window);
    if (it == views.end()) return;
    it->second->window->hide();
    views.erase(it);  // the window deletes its widgets
    Fl::flush();
}

void Backend::gadgetChanged(Window &window, Gadget &gadget) {
    if (!viewOf(window) || !gadget.backendData) return;
    mirror(static_cast<Fl_Widget *>(gadget.backendData), gadget);
}

void Backend::titleChanged(Window &window) {
    WindowView *view = viewOf(window);
    if (!view) return;
    view->window->copy_label(window.Title ? window.Title : "");
    Fl::flush();  // progress texts must show while a command keeps the loop busy
}

void Backend::menusChanged(Window &window) {
    WindowView *view = viewOf(window);
    if (!view) return;
    buildMenu(*view, window);
    // Has to follow each buildMenu, because refilling the vector may move the items that the bar
    // still points to. Without a strip the bar is emptied.
    view->window->menuBar->menu(window.MenuStrip ? view->menuItems.data() : nullptr);
    view->window->menuBar->redraw();
}

void Backend::bevelsChanged(Window &window) {
    WindowView *view = viewOf(window);
    if (!view || view->bevels.size() == window.bevels.size()) return;  // redraws add nothing new
    GadgetWindow &w = *view->window;
    // Only the bevels added since the last call get a box: with 2 boxes and 3 bevels, the loop
    // runs for index 2 alone.
    for (size_t i = view->bevels.size(); i < window.bevels.size(); ++i) {
        const Window::Bevel &b = window.bevels[i];
        auto *box = new Fl_Box(b.recessed ? FL_DOWN_FRAME : FL_UP_FRAME, b.left, b.top, b.width, b.height, nullptr);
        w.insert(*box, 1);  // behind every gadget, after the menu bar
        view->bevels.push_back(box);
    }
    w.redraw();
}

void Backend::drawArc(Window &window, WORD cx, WORD cy, WORD rx, WORD ry, LONG start, LONG end) {
    WindowView *view = viewOf(window);
    if (!view) return;
    GadgetWindow &w = *view->window;
    // The layer is made at the first arc and sized to the whole window. Later arcs are appended to
    // it, so a redraw can paint all of them again.
    if (!view->arcLayer) {  // above the frames, under nothing that takes events
        view->arcLayer = new ArcLayer(w.w(), w.h());
        w.add(view->arcLayer);
    }
    view->arcLayer->arcs.push_back({cx, cy, rx, ry, static_cast<int>(start), static_cast<int>(end)});
    view->arcLayer->redraw();
}

void Backend::waitForMessages(Window &window) {
    DumpWidgets();
    // The condition is tested before Fl::wait blocks, so a message that is already there ends the
    // wait at once. Each event or Fl::awake brings the loop back to the test.
    while (!WaitCanReturn(window)) {
        if (!viewOf(window) || !Fl::first_window()) {  // the window went away under us
            // Without a window no further user event could end the wait, so the program is told to
            // close instead.
            PostIntuiMessage(&window, IDCMP_CLOSEWINDOW, 0, nullptr);
            break;
        }
        Fl::wait();
    }
}
}  // namespace

bool OpenDisplay() {
    // Set only on success, so a failed attempt can be repeated, while later calls return at once
    // and reuse the connection.
    static bool open = false;
    if (open) return true;
    Display *display = XOpenDisplay(nullptr);  // FLTK would end the program without one
    if (!display) return false;
    fl_open_display(display);
    Fl::lock();  // makes Fl::awake work: other threads wake the event loop (Signal)
    Fl::visual(FL_DOUBLE | FL_INDEX);
    open = true;
    return true;
}

WindowView *viewOf(Window &window) {
    auto it = views.find(&window);
    return it == views.end() ? nullptr : it->second.get();
}

Window *windowOfWidget(Fl_Widget *widget) {
    // A widget's window() is the window around it, so a widget that is a window itself has to be
    // taken as it is.
    Fl_Window *top = widget ? (widget->as_window() ? widget->as_window() : widget->window()) : nullptr;
    for (auto &[record, view] : views)
        if (view->window.get() == top) return record;
    return nullptr;
}

// ---- the widget dump for the window tests ----
namespace {
const char *kindName(const Fl_Widget *w) {
    if (dynamic_cast<const GadgetButton *>(w)) return "button";
    if (dynamic_cast<const GadgetCheckBox *>(w)) return "checkbox";
    // Tested ahead of GadgetInput, so an integer field keeps its own name even if it also matches
    // that type.
    if (dynamic_cast<const GadgetIntInput *>(w)) return "integer";
    if (dynamic_cast<const GadgetInput *>(w)) return "string";
    if (dynamic_cast<const Fl_Hold_Browser *>(w)) return "listview";
    if (dynamic_cast<const Fl_Menu_Bar *>(w)) return "menubar";
    return "box";
}

const char *alignName(Fl_Align a) {
    // Inside is tested first because the centred placement has no side bit of its own.
    if (a & FL_ALIGN_INSIDE) return "in";
    if (a & FL_ALIGN_LEFT) return "left";
    if (a & FL_ALIGN_RIGHT) return "right";
    if (a & FL_ALIGN_TOP) return "above";
    if (a & FL_ALIGN_BOTTOM) return "below";
    return "in";
}

void dumpWidget(FILE *f, Fl_Widget *w, const Gadget *g) {
    std::fprintf(f, "%s", kindName(w));
    if (g) std::fprintf(f, " id=%u", g->GadgetID);
    std::fprintf(f, " x=%d y=%d w=%d h=%d label=\"%s\" place=%s bold=%d active=%d", w->x(), w->y(), w->w(),
                 w->h(), w->label() ? w->label() : "", alignName(w->align()), (w->labelfont() & FL_BOLD) ? 1 : 0,
                 w->active() ? 1 : 0);
    if (auto *b = dynamic_cast<GadgetCheckBox *>(w)) std::fprintf(f, " checked=%d", b->value());
    if (auto *i = dynamic_cast<Fl_Input_ *>(w)) std::fprintf(f, " text=\"%s\" max=%d", i->value(), i->maximum_size());
    if (auto *l = dynamic_cast<Fl_Hold_Browser *>(w)) std::fprintf(f, " rows=%d selected=%d", l->size(), l->value() - 1);
    if (auto *m = dynamic_cast<Fl_Menu_Bar *>(w)) {
        // next() on a title skips its whole submenu, so the outer loop visits titles only; i + 1
        // is the first item inside, as buildMenu lays them out.
        for (const Fl_Menu_Item *i = m->menu(); i && (i->text || i->submenu()); i = i->next())
            for (const Fl_Menu_Item *s = i->submenu() ? i + 1 : nullptr; s && s->text; s = s->next())
                std::fprintf(f, " item=\"%s/%s\" key=%s%s active=%d", i->text, s->text, s->shortcut() ? "ctrl+" : "",
                             s->shortcut() ? std::string(1, static_cast<char>(s->shortcut() & 0xFF)).c_str() : "none",
                             s->active() ? 1 : 0);
    }
    std::fputc('\n', f);
}
}  // namespace

void DumpWidgets() {
    const char *path = std::getenv("RAMULET_WIDGET_DUMP");
    if (!path || !*path) return;
    // The dump is written under a temporary name and renamed after closing, so a reader of the
    // final path does not meet a half-written file.
    std::string temp = std::string(path) + ".tmp";
    FILE *f = std::fopen(temp.c_str(), "w");
    if (!f) return;
    for (auto &[record, view] : views) {
        GadgetWindow &w = *view->window;
        std::fprintf(f, "window x=%d y=%d w=%d h=%d title=\"%s\" resizable=%d\n", w.x(), w.y(), w.w(), w.h(),
                     w.label() ? w.label() : "", w.resizable() ? 1 : 0);
        for (int i = 0; i < w.children(); ++i) {
            Fl_Widget *child = w.child(i);
            // Stays null for the menu bar, bevel boxes and arc layer, which belong to no gadget;
            // their lines then carry no id.
            const Gadget *g = nullptr;
            for (Gadget *gg = record->FirstGadget; gg; gg = gg->NextGadget)
                if (gg->backendData == child) g = gg;
            dumpWidget(f, child, g);
        }
    }
    std::fclose(f);
    std::rename(temp.c_str(), path);
}

}  // namespace fltk_backend

UIBackend *FltkBackend() {
    static fltk_backend::Backend backend;
    return &backend;
}

// Converts a label to FLTK's notation, where & marks the shortcut letter. With '_' as the marker,
// "_Save & go" becomes "&Save && go". Passing 0 turns marking off, and a null text gives an empty
// label.
std::string FltkLabel(const char *text, char underscore) {
    std::string out;
    bool marked = false;
    for (const char *p = text ? text : ""; *p; ++p) {
        if (*p == '&' || *p == '@') out += *p;  // doubled: shown as the character itself
        // Only the first marker counts, and only with a character after it; further ones and one
        // at the very end are shown as they are.
        if (underscore && *p == underscore && !marked && p[1]) {
            out += '&';
            marked = true;
            continue;
        }
        out += *p;
    }
    return out;
}
