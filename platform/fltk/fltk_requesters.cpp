// fltk_requesters.cpp: requesters as modal FLTK dialogs and FLTK's file chooser.
// Bodies are drawn as raw text, so a "%", "@" or "&" in a file name shows as it is.
#include "platform/fltk/fltk_headers.h"
#include "platform/fltk/fltk_requesters.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/fltk/fltk_backend.h"
#include "platform/fltk/fltk_widgets.h"

namespace fltk_backend {

namespace {
// Builds the message, file and font requesters and runs each as a nested event loop, returning
// when its window is hidden. The message and font dialogs are assembled here from plain widgets,
// whose callbacks store the choice in the dialog and then hide it; the waiting function reads the
// choice afterwards. The file requester drives FLTK's own chooser, configured from the request's
// tags, and copies the answer back into the request. Two free functions at the end translate
// button numbers and file patterns between the two conventions.
constexpr Fl_Font kFont = FL_HELVETICA;
constexpr int kMargin = 15;
constexpr int kButtonHeight = 25;
constexpr int kLineHeight = 18;

// Gives at least one part: null or empty text yields a single empty string, and "a||b" yields
// three with an empty middle one. ShowEasyRequest depends on this for having at least one button.
std::vector<std::string> split(const char *text, char separator) {
    std::vector<std::string> parts(1);
    for (const char *p = text ? text : ""; *p; ++p) {
        if (*p == separator) parts.emplace_back();
        else parts.back() += *p;
    }
    return parts;
}

// The requester body: lines drawn character for character, no label markup.
class BodyText : public Fl_Widget {
public:
    BodyText(int x, int y, int w, int h, std::vector<std::string> lines)
        : Fl_Widget(x, y, w, h), lines_(std::move(lines)) {}
    void draw() override {
        fl_font(kFont, FL_NORMAL_SIZE);
        fl_color(FL_FOREGROUND_COLOR);
        // FLTK draws text from its baseline, so the first line is moved down by the font's height
        // less its descent. Later lines follow at kLineHeight, the same step ShowEasyRequest uses
        // to size the body.
        int base = y() + fl_height() - fl_descent();
        for (size_t i = 0; i < lines_.size(); ++i)
            fl_draw(lines_[i].c_str(), static_cast<int>(lines_[i].size()), x(), base + static_cast<int>(i) * kLineHeight);
    }
private:
    std::vector<std::string> lines_;
};

// Return chooses the leftmost button; Escape and the close button the rightmost.
class RequesterDialog : public Fl_Double_Window {
public:
    RequesterDialog(int w, int h, int buttons) : Fl_Double_Window(w, h), buttons_(buttons) {}
    int handle(int event) override {
        // Return arrives as FL_SHORTCUT when the focused widget has not used it as a key press, so
        // it works whichever button has the focus.
        if (event == FL_SHORTCUT && (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter)) {
            choose(0);
            return 1;
        }
        return Fl_Double_Window::handle(event);
    }
    void choose(int index) {
        // The answer is stored before hide, because hiding is what ends the waiting loop that then
        // reads it.
        chosen = index;
        hide();
    }
    int chosen = -1;
    int buttons() const { return buttons_; }
private:
    int buttons_;
};

void buttonPicked(Fl_Widget *w, void *index) {
    auto *dialog = static_cast<RequesterDialog *>(w->window());
    dialog->choose(static_cast<int>(reinterpret_cast<intptr_t>(index)));
}

void dialogClosed(Fl_Widget *w, void *) {
    // For a window's own callback, w is the window itself; buttonPicked gets a child and has to
    // ask for its window. Setting this callback replaces FLTK's default one, so the hiding must
    // happen through choose.
    auto *dialog = static_cast<RequesterDialog *>(w);
    dialog->choose(dialog->buttons() - 1);
}

void centreOver(Fl_Window &dialog, Window *parent) {
    // Falls back to the middle of the screen when there is no parent, no view for it, or its
    // window is not shown. Over a parent at x 100 and 640 wide, a dialog 260 wide lands at x 290.
    WindowView *view = parent ? viewOf(*parent) : nullptr;
    if (view && view->window->shown()) {
        Fl_Window &p = *view->window;
        dialog.position(p.x() + (p.w() - dialog.w()) / 2, p.y() + (p.h() - dialog.h()) / 2);
    } else {
        dialog.position((Fl::w() - dialog.w()) / 2, (Fl::h() - dialog.h()) / 2);
    }
}
}  // namespace

// Takes the body text as already formatted: it is split into lines but no "%" is expanded. The
// return value follows FltkRequesterAnswer, so the rightmost button gives 0.
LONG ShowEasyRequest(Window *parent, const EasyStruct &es) {
    std::vector<std::string> lines = split(es.es_TextFormat, '\n');
    std::vector<std::string> labels = split(es.es_GadgetFormat, '|');
    fl_font(kFont, FL_NORMAL_SIZE);
    int textWidth = 0;
    for (auto &l : lines) textWidth = std::max(textWidth, static_cast<int>(fl_width(l.c_str(), static_cast<int>(l.size()))));
    int buttonWidth = 0;
    for (auto &l : labels) buttonWidth = std::max(buttonWidth, static_cast<int>(fl_width(l.c_str(), static_cast<int>(l.size()))) + 24);
    int count = static_cast<int>(labels.size());
    // The widest need wins, with 260 as the floor. Text 300 wide needs 330, three buttons 80 wide
    // need 300, so the dialog is 330 wide. The next line caps it at the screen less 40, but never
    // below 260.
    int width = std::max({textWidth + 2 * kMargin, count * (buttonWidth + 10) + 2 * kMargin, 260});
    width = std::min(width, std::max(260, Fl::w() - 40));
    int textHeight = static_cast<int>(lines.size()) * kLineHeight;
    int height = kMargin + textHeight + kMargin + kButtonHeight + kMargin;

    RequesterDialog dialog(width, height, count);
    dialog.copy_label(es.es_Title ? es.es_Title : "");
    dialog.begin();
    new BodyText(kMargin, kMargin, width - 2 * kMargin, textHeight, lines);
    std::vector<std::string> shown;
    shown.reserve(labels.size());
    // With width 260, three buttons and buttonWidth 50, the buttons start at 15, 105 and 195, and
    // the last ends at 245, one margin from the edge. A single button is centred, which also
    // avoids dividing by count - 1 = 0.
    for (int i = 0; i < count; ++i) {
        // Leftmost at the left edge, rightmost at the right edge, the others spread between.
        int x = count == 1 ? (width - buttonWidth) / 2
                           : kMargin + i * (width - 2 * kMargin - buttonWidth) / (count - 1);
        auto *b = new Fl_Button(x, height - kMargin - kButtonHeight, buttonWidth, kButtonHeight);
        b->copy_label(FltkLabel(labels[i].c_str(), 0).c_str());
        b->labelfont(kFont);
        b->callback(buttonPicked, reinterpret_cast<void *>(static_cast<intptr_t>(i)));
    }
    dialog.end();
    dialog.callback(dialogClosed);
    dialog.set_modal();
    centreOver(dialog, parent);
    dialog.show();
    while (dialog.shown()) Fl::wait();
    // A dialog hidden without any choice counts as the rightmost button, like closing it.
    int chosen = dialog.chosen < 0 ? count - 1 : dialog.chosen;
    return FltkRequesterAnswer(chosen, count);
}

// ---- file requester ----
namespace {
// Returns the caller's own pointer, or null when the tag is absent. FindTagItem gets no length, so
// the tag array has to carry its own end mark.
const char *tagText(const FileRequester &request, ULONG tag) {
    const TagItem *t = FindTagItem(tag, request.tags.data());
    return t ? reinterpret_cast<const char *>(t->ti_Data) : nullptr;
}

// Searches depth first, since the browser sits inside nested groups of the chooser's window.
Fl_File_Browser *findBrowser(Fl_Group *group) {
    for (int i = 0; i < group->children(); ++i) {
        Fl_Widget *child = group->child(i);
        if (auto *b = dynamic_cast<Fl_File_Browser *>(child)) return b;
        if (Fl_Group *g = child->as_group())
            if (Fl_File_Browser *b = findBrowser(g)) return b;
    }
    return nullptr;
}

// Fl_File_Chooser does not hand out its window or browser, so the window is found by its title
// among those FLTK is showing. The title must be exactly the caption the chooser was built with. A
// window with the same title but no file browser is passed over.
Fl_File_Browser *chooserBrowser(const char *title) {
    for (Fl_Window *w = Fl::first_window(); w; w = Fl::next_window(w))
        if (w->label() && std::string(w->label()) == title)
            if (Fl_File_Browser *b = findBrowser(w)) return b;
    return nullptr;
}

// Icon files belong to their file and are never offered.
void hideIcons(Fl_File_Browser *browser) {
    if (!browser) return;
    // Goes from the last line to the first, because removing a line renumbers those after it.
    // Browser lines count from 1.
    for (int line = browser->size(); line >= 1; --line) {
        const char *name = browser->text(line);
        size_t n = name ? std::strlen(name) : 0;
        if (n >= 5 && strcasecmp(name + n - 5, ".info") == 0) browser->remove(line);
    }
}

// Splits at the last slash: "a/b" gives "a" and "b", "/a" gives "/" and "a", "a" gives "." and
// "a", and "a/" gives "a" with an empty file.
void splitPath(const std::string &path, std::string &drawer, std::string &file) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        drawer = ".";
        file = path;
    } else {
        drawer = slash == 0 ? "/" : path.substr(0, slash);
        file = path.substr(slash + 1);
    }
}

bool flag(const FileRequester &request, ULONG tag) {
    const TagItem *t = FindTagItem(tag, request.tags.data());
    // A tag that is present with the value 0 counts as off, just like a missing one.
    return t && t->ti_Data;
}

// What the chooser's type gives: a drawer (ASLFR_DrawersOnly), several files
// (ASLFR_DoMultiSelect), or one file; a name typed may always be new.
int chooserType(const FileRequester &request) {
    // Tested first, so drawers win when both tags are set; takeChoice checks in the same order.
    if (flag(request, ASLFR_DrawersOnly)) return Fl_File_Chooser::DIRECTORY | Fl_File_Chooser::CREATE;
    if (flag(request, ASLFR_DoMultiSelect)) return Fl_File_Chooser::MULTI | Fl_File_Chooser::CREATE;
    return Fl_File_Chooser::CREATE;
}

// The chooser's answer in the request: a drawer alone, or the drawer of the first file and
// every file chosen in it.
void takeChoice(Fl_File_Chooser &chooser, FileRequester &request) {
    if (flag(request, ASLFR_DrawersOnly)) {
        std::string chosen = chooser.value();
        while (chosen.size() > 1 && chosen.back() == '/') chosen.pop_back();
        // Trailing slashes are gone by now, but a lone "/" is kept so that the root stays a valid
        // drawer.
        request.drawer = chosen;
        request.file.clear();
        return;
    }
    splitPath(chooser.value(1), request.drawer, request.file);
    // The chooser numbers its files from 1. The first file goes into fr_ArgList as well as into
    // request.file; a file from another drawer is left out, since the list holds bare names that
    // belong to request.drawer.
    for (int i = 1; i <= chooser.count(); ++i) {
        std::string drawer, file;
        splitPath(chooser.value(i), drawer, file);
        if (drawer == request.drawer && !file.empty()) request.fr_ArgList.push_back(file);
    }
}
}  // namespace

namespace {
// The browser's rows where they are drawn: Fl_Browser keeps their geometry to its subclasses.
struct RowGeometry : Fl_Browser {
    // Naming the protected member through RowGeometry is allowed here, and the resulting member
    // pointer works on any Fl_Browser. Calls to virtual members still reach the real browser's
    // version, so the height is the one it draws with.
    static void area(const Fl_Browser &b, int &x, int &y, int &w, int &h) { (b.*(&RowGeometry::bbox))(x, y, w, h); }
    static int height(const Fl_Browser &b, int line) {
        return (b.*(&RowGeometry::item_height))((b.*(&RowGeometry::item_at))(line));
    }
};

// With RAMULET_WIDGET_DUMP set, the chooser's field, buttons and rows as the window tests
// click them.
void dumpChooserWidgets(FILE *f, Fl_Group *group) {
    for (int i = 0; i < group->children(); ++i) {
        Fl_Widget *w = group->child(i);
        // A hidden group is skipped together with everything inside it.
        if (!w->visible()) continue;
        if (auto *input = dynamic_cast<Fl_Input *>(w))
            std::fprintf(f, "field x=%d y=%d w=%d h=%d text=\"%s\"\n", w->x(), w->y(), w->w(), w->h(), input->value());
        else if (dynamic_cast<Fl_Button *>(w) && w->label())
            std::fprintf(f, "button label=\"%s\" x=%d y=%d w=%d h=%d active=%d\n", w->label(), w->x(), w->y(), w->w(),
                         w->h(), w->active() ? 1 : 0);
        if (Fl_Group *g = w->as_group()) dumpChooserWidgets(f, g);
    }
}

void DumpFileChooser(const char *title, Fl_File_Browser *browser) {
    const char *path = std::getenv("RAMULET_WIDGET_DUMP");
    if (!path || !*path || !browser) return;
    std::string temp = std::string(path) + ".tmp";
    FILE *f = std::fopen(temp.c_str(), "w");
    if (!f) return;
    int x = 0, y = 0, w = 0, h = 0;
    RowGeometry::area(*browser, x, y, w, h);
    std::fprintf(f, "filechooser title=\"%s\" rows=%d\n", title, browser->size());
    if (browser->window()) dumpChooserWidgets(f, browser->window());
    // position() is how far the list is scrolled in pixels. With the area at y 100, a scroll of 30
    // and rows 20 high, rows start at 70, 90, 110; the first two are not fully in view and are
    // left out, though their heights still count.
    int top = y - browser->position();
    for (int line = 1; line <= browser->size(); ++line) {
        int rowHeight = RowGeometry::height(*browser, line);
        if (top >= y && top + rowHeight <= y + h)
            std::fprintf(f, "row name=\"%s\" x=%d y=%d w=%d h=%d selected=%d\n", browser->text(line), x, top, w,
                         rowHeight, browser->selected(line));
        top += rowHeight;
    }
    std::fclose(f);
    std::rename(temp.c_str(), path);
}
}  // namespace

// Returns false and leaves the request untouched when nothing was chosen. The parent window is not
// used.
bool ShowFileRequest(Window *, FileRequester &request) {
    const char *title = tagText(request, ASLFR_TitleText);
    const char *ok = tagText(request, ASLFR_PositiveText);
    const char *cancel = tagText(request, ASLFR_NegativeText);
    const char *drawer = tagText(request, ASLFR_InitialDrawer);
    const char *file = tagText(request, ASLFR_InitialFile);
    std::string directory = drawer && *drawer ? ResolvePath(drawer) : std::string(".");
    std::string filter = FltkFilterFromPattern(tagText(request, ASLFR_InitialPattern));
    std::string caption = title && *title ? title : "File";

    const char *savedCancel = fl_cancel;
    std::string cancelLabel = cancel ? FltkLabel(cancel, 0) : std::string(fl_cancel);
    fl_cancel = cancelLabel.c_str();  // the chooser takes its cancel text when it is built
    Fl_File_Chooser chooser(directory.c_str(), filter.c_str(), chooserType(request), caption.c_str());
    // The global is restored at once so that it does not keep pointing into cancelLabel after this
    // function ends. The chooser's button still uses that text, so cancelLabel itself must stay
    // alive while the chooser is open.
    fl_cancel = savedCancel;
    std::string okLabel = ok ? FltkLabel(ok, 0) : std::string();
    if (ok) chooser.ok_label(okLabel.c_str());
    if (file && *file) chooser.value(file);
    chooser.show();
    while (chooser.shown()) {
        Fl_File_Browser *browser = chooserBrowser(caption.c_str());
        // Repeated on each pass because the chooser refills its list when the user changes drawer.
        // It comes before the dump, so the rows written are the ones left to choose from.
        hideIcons(browser);
        DumpFileChooser(caption.c_str(), browser);
        Fl::wait();
    }
    const char *chosen = chooser.value();
    if (!chosen || !*chosen || chooser.count() < 1) return false;
    takeChoice(chooser, request);
    return true;
}

// ---- font requester ----
namespace {
struct FontDialog {
    Fl_Double_Window window{320, 300};
    Fl_Hold_Browser *fonts = nullptr;
    Fl_Int_Input *size = nullptr;
    bool chosen = false;
};

void fontOkay(Fl_Widget *, void *data) {
    auto *d = static_cast<FontDialog *>(data);
    // Needs a selected font and a size above 0. An empty size field reads as 0, so OKAY then
    // leaves the dialog open.
    d->chosen = d->fonts->value() > 0 && std::atoi(d->size->value()) > 0;
    if (d->chosen) d->window.hide();
}
void fontCancel(Fl_Widget *, void *data) { static_cast<FontDialog *>(data)->window.hide(); }
}  // namespace

// Returns false on cancel or close, with name and size unchanged.
bool ShowFontRequest(Window *parent, CONST_STRPTR title, std::string &name, UWORD &size) {
    FontDialog d;
    d.window.copy_label(title && *title ? title : "Font");
    d.window.begin();
    d.fonts = new Fl_Hold_Browser(kMargin, kMargin, 320 - 2 * kMargin, 200);
    // "@." tells the browser to show the rest of the line as plain text. Fonts are added in number
    // order from 0 while lines count from 1, so line n is font n - 1; the result below relies on
    // that.
    for (Fl_Font f = 0; f < FL_FREE_FONT; ++f) d.fonts->add((std::string("@.") + Fl::get_font_name(f)).c_str());
    d.fonts->select(1);
    d.size = new Fl_Int_Input(80, 225, 60, kButtonHeight, "Size:");
    d.size->value(std::to_string(FL_NORMAL_SIZE).c_str());
    auto *ok = new Fl_Button(kMargin, 300 - kMargin - kButtonHeight, 100, kButtonHeight, "OKAY");
    ok->callback(fontOkay, &d);
    auto *cancel = new Fl_Button(320 - kMargin - 100, 300 - kMargin - kButtonHeight, 100, kButtonHeight, "CANCEL");
    cancel->callback(fontCancel, &d);
    d.window.end();
    d.window.callback(fontCancel, &d);
    d.window.set_modal();
    centreOver(d.window, parent);
    d.window.show();
    while (d.window.shown()) Fl::wait();
    if (!d.chosen) return false;
    name = Fl::get_font_name(static_cast<Fl_Font>(d.fonts->value() - 1));
    size = static_cast<UWORD>(std::atoi(d.size->value()));
    return true;
}

}  // namespace fltk_backend

// With three buttons, indexes 0, 1, 2 give 1, 2, 0. A single button gives 0, and so does an index
// out of range.
LONG FltkRequesterAnswer(int index, int count) {
    if (count <= 1 || index >= count - 1 || index < 0) return 0;
    return index + 1;
}

std::string FltkFilterFromPattern(const char *pattern) {
    if (!pattern || !*pattern) return "*";
    std::string out;
    for (const char *p = pattern; *p; ++p) {
        switch (*p) {
        case '#':
            if (p[1] == '?') {
                out += '*';
                ++p;
            } else {
                // Giving up discards what has been built so far: "a#b" becomes "*", not "a*", so
                // the filter shows too many files rather than hiding some that match.
                return "*";  // repetition of anything but "any character" has no FLTK form
            }
            break;
        case '(': out += '{'; break;
        case ')': out += '}'; break;
        case '|': out += ','; break;  // the chooser's filter menu would take '|' apart
        case '~':
        case '[':
        case ']':
        case '*':
        case '{':
        case '}':
        case '\\': return "*";
        case '\'':
            // The quote is dropped and the character after it is copied without the tests above:
            // "a'#b" gives "a#b". A quote at the very end adds nothing, and the check keeps p from
            // stepping past the terminator.
            if (p[1]) out += *++p;
            break;
        // Ordinary characters pass through, and so does a single "?", which stands for one
        // character in both notations.
        default: out += *p;
        }
    }
    return out;
}
