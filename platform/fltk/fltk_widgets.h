// fltk_widgets.h: the FLTK widget classes behind gadgets, menus and the window itself.
// Private to the FLTK backend; every callback only copies state and posts an IntuiMessage.
#pragma once

#include "platform/fltk/fltk_headers.h"
#include <memory>
#include <string>
#include <vector>

#include "platform/intuition.h"

namespace fltk_backend {

// A button that is pressed by the mouse or the space bar only: its underlined letter is a
// key of the program's event loop, not a widget shortcut.
class GadgetButton : public Fl_Button {
public:
    GadgetButton(int x, int y, int w, int h) : Fl_Button(x, y, w, h) {}
    int handle(int event) override;
};

// A check box drawn over the gadget's whole rectangle, like the original's wide box.
class GadgetCheckBox : public Fl_Check_Button {
public:
    GadgetCheckBox(int x, int y, int w, int h) : Fl_Check_Button(x, y, w, h) {}
    void draw() override;
    int handle(int event) override;
};

// A list view that never keeps the keyboard: its rows are chosen with the mouse.
class GadgetList : public Fl_Hold_Browser {
public:
    GadgetList(int x, int y, int w, int h) : Fl_Hold_Browser(x, y, w, h) {}
    int handle(int event) override;
};

// Text fields: Tab does not leave the field when the gadget does not cycle.
class GadgetInput : public Fl_Input {
public:
    GadgetInput(int x, int y, int w, int h, bool tabCycle) : Fl_Input(x, y, w, h), tabCycle_(tabCycle) {}
    int handle(int event) override;
private:
    bool tabCycle_;
};
class GadgetIntInput : public Fl_Int_Input {
public:
    GadgetIntInput(int x, int y, int w, int h, bool tabCycle) : Fl_Int_Input(x, y, w, h), tabCycle_(tabCycle) {}
    int handle(int event) override;
private:
    bool tabCycle_;
};

// The window: keys nobody took become IDCMP_VANILLAKEY, Help and F1 IDCMP_RAWKEY 0x5F, the
// right mouse button opens the menu, an expose posts IDCMP_REFRESHWINDOW.
class GadgetWindow : public Fl_Double_Window {
public:
    GadgetWindow(int x, int y, int w, int h, Window &record) : Fl_Double_Window(x, y, w, h), record_(record) {}
    int handle(int event) override;
    void flush() override;
    Window &record() { return record_; }
    Fl_Menu_Bar *menuBar = nullptr;
private:
    bool postRawKey();
    bool postVanillaKey();
    void popUpMenu();
    Window &record_;
};

// Arcs drawn into the window's rastport, kept so that they survive a redraw.
struct Arc {
    int cx, cy, rx, ry, start, end;
};
class ArcLayer : public Fl_Widget {
public:
    ArcLayer(int w, int h) : Fl_Widget(0, 0, w, h) {}
    void draw() override;
    int handle(int) override { return 0; }  // the gadgets below get every event
    std::vector<Arc> arcs;
};

// What the backend keeps for one open window.
struct WindowView {
    ArcLayer *arcLayer = nullptr;         // owned by the window, made on the first arc
    std::unique_ptr<GadgetWindow> window;
    std::vector<std::string> menuLabels;  // the texts the menu items point to
    std::vector<Fl_Menu_Item> menuItems;
    std::vector<Fl_Box *> bevels;         // owned by the window
    int menuHeight = 0;
};

bool OpenDisplay();  // connects to the X display once; false when there is none
WindowView *viewOf(Window &window);
void DumpWidgets();  // see RAMULET_WIDGET_DUMP in fltk_backend.h
Window *windowOfWidget(Fl_Widget *widget);

}  // namespace fltk_backend
