// fltk_widgets.cpp: event handling of the widgets behind gadgets and of the window itself.
// The handlers post the IntuiMessages the program's event loop expects and nothing more.
#include "platform/fltk/fltk_headers.h"
#include "platform/fltk/fltk_widgets.h"

namespace fltk_backend {

namespace {
constexpr UWORD kRawHelp = 0x5F;        // the Help key going down
constexpr UWORD kRawCursorUp = 0x4C;
constexpr UWORD kRawCursorDown = 0x4D;

}  // namespace

int GadgetButton::handle(int event) {
    if (event == FL_SHORTCUT) return 0;  // the letter goes to the event loop as a key
    return Fl_Button::handle(event);
}

void GadgetCheckBox::draw() {
    // The whole rectangle is the box, with a tick when checked.
    Fl_Color face = active_r() ? FL_BACKGROUND2_COLOR : fl_inactive(FL_BACKGROUND2_COLOR);
    draw_box(FL_DOWN_BOX, x(), y(), w(), h(), face);
    if (value()) {
        fl_color(active_r() ? FL_FOREGROUND_COLOR : fl_inactive(FL_FOREGROUND_COLOR));
        int cx = x() + w() / 2, cy = y() + h() / 2, s = (h() - 4) / 2;
        fl_line_style(FL_SOLID, 2);
        fl_line(cx - s - 1, cy, cx - 1, cy + s, cx + s + 2, cy - s);
        fl_line_style(0);
    }
    if (Fl::focus() == this) draw_focus();
}

int GadgetCheckBox::handle(int event) {
    if (event == FL_SHORTCUT) return 0;
    return Fl_Check_Button::handle(event);
}

int GadgetList::handle(int event) {
    if (event == FL_KEYBOARD || event == FL_SHORTCUT) return 0;
    int used = Fl_Hold_Browser::handle(event);
    if (Fl::focus() == this) Fl::focus(window());
    return used;
}

int GadgetInput::handle(int event) {
    if (event == FL_KEYBOARD && Fl::event_key() == FL_Tab && !tabCycle_) return 1;
    return Fl_Input::handle(event);
}

int GadgetIntInput::handle(int event) {
    if (event == FL_KEYBOARD && Fl::event_key() == FL_Tab && !tabCycle_) return 1;
    return Fl_Int_Input::handle(event);
}

// Help and F1 are the Help key; cursor up and down are passed on as the raw keys they are.
bool GadgetWindow::postRawKey() {
    int key = Fl::event_key();
    UWORD code = key == FL_Help || key == FL_F + 1 ? kRawHelp
                 : key == FL_Up                    ? kRawCursorUp
                 : key == FL_Down                  ? kRawCursorDown
                                                   : 0;
    if (!code) return false;
    PostIntuiMessage(&record_, IDCMP_RAWKEY, code, nullptr);
    return true;
}

// A key that reached the window unused and types a character is a vanilla key.
bool GadgetWindow::postVanillaKey() {
    const char *text = Fl::event_text();
    if (Fl::event_length() < 1 || !text || !text[0]) return false;
    PostIntuiMessage(&record_, IDCMP_VANILLAKEY, static_cast<unsigned char>(text[0]), nullptr);
    return true;
}

// The right mouse button shows the menu strip at the pointer; a single menu shows its items.
void GadgetWindow::popUpMenu() {
    const Fl_Menu_Item *strip = menuBar ? menuBar->menu() : nullptr;
    if (!strip || !strip->label()) return;
    bool single = strip->submenu() && !strip->next()->label();
    const Fl_Menu_Item *picked = single ? (strip + 1)->popup(Fl::event_x(), Fl::event_y(), strip->label())
                                        : strip->popup(Fl::event_x(), Fl::event_y());
    if (picked) menuBar->picked(picked);
}

int GadgetWindow::handle(int event) {
    switch (event) {
    case FL_PUSH:
        if (Fl::event_button() == FL_RIGHT_MOUSE) {
            popUpMenu();
            return 1;
        }
        // A click outside the field that has the keyboard ends text entry, as on the
        // original; a click into a field gives that field the keyboard.
        if (Fl::focus() && Fl::focus() != this && !Fl::event_inside(Fl::focus())) Fl::focus(this);
        Fl_Double_Window::handle(event);
        return 1;
    case FL_FOCUS:
        // No field has the keyboard until the user clicks one, as on the original.
        if (!Fl::focus() || Fl::focus() == this) return 1;
        return Fl_Double_Window::handle(event);
    case FL_SHORTCUT:
        // Raw keys first: the list view's scroll bar would take the cursor keys.
        if (postRawKey()) return 1;
        if (Fl_Double_Window::handle(event)) return 1;
        return postVanillaKey() ? 1 : 0;
    case FL_KEYBOARD:
        // Only Tab moves between fields (when they cycle); every other key that the field
        // left over comes back as FL_SHORTCUT, where the menu keys are tried first.
        if (Fl::event_key() == FL_Tab) return Fl_Double_Window::handle(event);
        return 0;
    default:
        return Fl_Double_Window::handle(event);
    }
}

void GadgetWindow::flush() {
    // An uncovered window asks the program to redraw what it draws itself.
    if (damage() & FL_DAMAGE_EXPOSE) PostIntuiMessage(&record_, IDCMP_REFRESHWINDOW, 0, nullptr);
    Fl_Double_Window::flush();
}

void ArcLayer::draw() {
    fl_color(FL_FOREGROUND_COLOR);
    for (const Arc &a : arcs) fl_arc(a.cx - a.rx, a.cy - a.ry, 2 * a.rx, 2 * a.ry, a.start, a.end);
}

}  // namespace fltk_backend
