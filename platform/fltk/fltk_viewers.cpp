// fltk_viewers.cpp: the text viewer (Fl_Text_Display with a find field under it) and the
// picture viewer (a PNG in an Fl_Scroll with zoom buttons above it).
#include "platform/fltk/fltk_headers.h"
#include "platform/fltk/fltk_viewers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/fltk/fltk_backend.h"
#include "platform/fltk/fltk_widgets.h"

namespace fltk_backend {

namespace {
// Builds two modal windows and blocks in one shared event loop until the user closes the one that
// is open. Each entry point connects to the display first, because the constructors measure labels
// and the screen. In the text viewer, Enter runs a search whose last hit is kept, so the next
// search continues behind it. In the picture viewer, buttons and keys lead to one zoom method,
// which makes a fresh scaled copy of the loaded picture. After a search or a zoom the state is
// written out through a common dump helper.
constexpr int kMargin = 6;
constexpr int kRow = 28;  // the height of the find row and of the zoom buttons' row
constexpr double kZoomStep = 1.25;
constexpr double kSmallest = 0.05, kLargest = 8.0;
constexpr double kMostPixels = 32e6;  // a zoomed copy larger than this is not made (memory)

// Writes the dump whole (a temporary file renamed), so a reader never sees half of it.
void writeDump(const std::string &text) {
    const char *path = std::getenv("RAMULET_WIDGET_DUMP");
    if (!path || !*path) return;
    std::string temp = std::string(path) + ".tmp";
    FILE *f = std::fopen(temp.c_str(), "w");
    if (!f) return;
    std::fputs(text.c_str(), f);
    std::fclose(f);
    std::rename(temp.c_str(), path);
}

// A child widget's position is relative to its window, a window's own position is relative to the
// screen.
std::string geometry(const Fl_Widget *w) {
    return "x=" + std::to_string(w->x()) + " y=" + std::to_string(w->y()) + " w=" + std::to_string(w->w()) +
           " h=" + std::to_string(w->h());
}

// Opens modally over the parent (or in the middle of the screen) and waits until it is closed.
void runModal(Fl_Double_Window &window, Window *parent) {
    // Without a shown parent window the screen is used. The clamp at 0 matters when the parent is
    // smaller: a parent at x=10, 400 wide, and a viewer 760 wide give 10 - 180 = -170, which
    // becomes 0.
    WindowView *view = parent ? viewOf(*parent) : nullptr;
    if (view && view->window->shown()) {
        Fl_Window &p = *view->window;
        window.position(std::max(0, p.x() + (p.w() - window.w()) / 2), std::max(0, p.y() + (p.h() - window.h()) / 2));
    } else {
        window.position((Fl::w() - window.w()) / 2, (Fl::h() - window.h()) / 2);
    }
    // Must be set before show(). The loop below ends as soon as anything hides the window, so a
    // handler closes a viewer with hide() and must not delete it.
    window.set_modal();
    window.show();
    while (window.shown()) Fl::wait();
}

// ---- the text viewer ----
class TextViewer : public Fl_Double_Window {
public:
    explicit TextViewer(const TextView &view);
    // buffer_ is a member and is destroyed before the base class deletes the child widgets.
    // Detaching it here keeps the display from reaching into a buffer that is gone.
    ~TextViewer() override { display_->buffer(nullptr); }
    void find();
    void dump();

private:
    Fl_Text_Buffer buffer_;
    Fl_Text_Display *display_ = nullptr;
    Fl_Input *field_ = nullptr;
    Fl_Box *status_ = nullptr;
    // findLabel_ has to live as long as the field, which keeps only the pointer to its label text.
    std::string title_, findLabel_, notFound_;
    int found_ = -1;  // where the last search found the text, -1 when it did not
};

void findTyped(Fl_Widget *w, void *) { static_cast<TextViewer *>(w->window())->find(); }

TextViewer::TextViewer(const TextView &view)
    : Fl_Double_Window(760, 560), title_(view.title), findLabel_(FltkLabel(view.findLabel.c_str(), 0)),
      notFound_(view.notFound) {
    copy_label(title_.c_str());
    buffer_.text(view.text.c_str());
    begin();
    // With a height of 560 the display takes 560 - 28 - 12 = 520, and the find row starts at 526,
    // which leaves a margin of 6 above and below it.
    display_ = new Fl_Text_Display(0, 0, w(), h() - kRow - 2 * kMargin);
    display_->buffer(&buffer_);
    display_->textfont(FL_COURIER);
    display_->textsize(12);
    // fl_width() measures in the current font, so the font has to be chosen first.
    fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
    int labelWidth = static_cast<int>(fl_width(findLabel_.c_str())) + 2 * kMargin;
    field_ = new Fl_Input(labelWidth, h() - kRow - kMargin, 300, kRow, findLabel_.c_str());
    // Enter calls back even when the text has not changed, which is what lets repeated Enter step
    // from one hit to the next.
    field_->when(FL_WHEN_ENTER_KEY_ALWAYS);
    field_->callback(findTyped);
    status_ = new Fl_Box(labelWidth + 300 + kMargin, h() - kRow - kMargin, w() - labelWidth - 300 - 2 * kMargin, kRow);
    status_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    end();
    resizable(display_);
    size_range(320, 200);
}

// From just after the last find to the end, then from the start: case is ignored.
void TextViewer::find() {
    const char *text = field_->value();
    int length = static_cast<int>(std::char_traits<char>::length(text));
    int pos = 0;
    if (length > 0) {
        // Starting one past the last hit, not behind its end, also finds overlapping hits: "aa" in
        // "aaa" is found at 0, then at 1, then at 0 again through the second search. An empty
        // field skips the search and leaves found_ as it was.
        int from = found_ < 0 ? 0 : found_ + 1;
        bool hit = buffer_.search_forward(from, text, &pos, 0) || buffer_.search_forward(0, text, &pos, 0);
        found_ = hit ? pos : -1;
    }
    if (found_ >= 0) {
        buffer_.select(found_, found_ + length);
        display_->insert_position(found_ + length);
        display_->show_insert_position();
        status_->copy_label("");
    } else {
        buffer_.unselect();
        status_->copy_label(notFound_.c_str());
    }
    display_->redraw();
    // The keyboard stays in the field, so the next Enter searches again.
    Fl::focus(field_);
    dump();
}

void TextViewer::dump() {
    int line = found_ < 0 ? 0 : buffer_.count_lines(0, found_) + 1;
    std::string text = "textview title=\"" + title_ + "\" " + geometry(this) + " lines=" +
                       std::to_string(buffer_.count_lines(0, buffer_.length())) + "\n" + "find " + geometry(field_) +
                       " text=\"" + field_->value() + "\" found=" + std::to_string(found_) +
                       " line=" + std::to_string(line) + " status=\"" + (status_->label() ? status_->label() : "") +
                       "\"\n";
    writeDump(text);
}

// ---- the picture viewer ----
class PictureViewer : public Fl_Double_Window {
public:
    PictureViewer(const PictureView &view, Fl_PNG_Image &png);
    int handle(int event) override;
    void zoomBy(double factor) { setZoom(zoom_ * factor); }
    void fit();
    void setZoom(double zoom);

private:
    void dump();
    // Borrowed from the caller and must outlive the window; zooming reads it again each time.
    Fl_PNG_Image &png_;
    // Owns the scaled copy; picture_ holds only a plain pointer to it.
    std::unique_ptr<Fl_Image> shown_;
    Fl_Scroll *scroll_ = nullptr;
    Fl_Box *picture_ = nullptr, *zoomText_ = nullptr;
    std::vector<Fl_Button *> buttons_;
    // The buttons point into these strings, so the vector must not change once they are made.
    std::vector<std::string> labels_;
    std::string title_, path_;
    double zoom_ = 1.0;
};

void zoomIn(Fl_Widget *w, void *) { static_cast<PictureViewer *>(w->window())->zoomBy(kZoomStep); }
void zoomOut(Fl_Widget *w, void *) { static_cast<PictureViewer *>(w->window())->zoomBy(1 / kZoomStep); }
void zoomFit(Fl_Widget *w, void *) { static_cast<PictureViewer *>(w->window())->fit(); }

// The window follows the picture's size within limits: a 100 by 100 picture still opens at 400 by
// 300, a huge one at nine tenths of the screen.
PictureViewer::PictureViewer(const PictureView &view, Fl_PNG_Image &png)
    : Fl_Double_Window(std::clamp(png.w() + 2 * kMargin, 400, Fl::w() * 9 / 10),
                       std::clamp(png.h() + kRow + 3 * kMargin, 300, Fl::h() * 9 / 10)),
      png_(png), title_(view.title), path_(view.path) {
    copy_label(title_.c_str());
    labels_ = {FltkLabel(view.zoomIn.c_str(), 0), FltkLabel(view.zoomOut.c_str(), 0), FltkLabel(view.fit.c_str(), 0)};
    // Same order as labels_, since the loop pairs them by index.
    Fl_Callback *actions[] = {zoomIn, zoomOut, zoomFit};
    begin();
    fl_font(FL_HELVETICA, FL_NORMAL_SIZE);
    int x = kMargin;
    for (size_t i = 0; i < labels_.size(); ++i) {
        int bw = static_cast<int>(fl_width(labels_[i].c_str())) + 24;
        auto *b = new Fl_Button(x, kMargin, bw, kRow, labels_[i].c_str());
        b->callback(actions[i]);
        // A clicked button does not take the keyboard focus.
        b->clear_visible_focus();
        buttons_.push_back(b);
        x += bw + kMargin;
    }
    zoomText_ = new Fl_Box(x, kMargin, 80, kRow);
    zoomText_->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    int top = kRow + 2 * kMargin;
    scroll_ = new Fl_Scroll(0, top, w(), h() - top);
    scroll_->box(FL_FLAT_BOX);
    scroll_->color(FL_WHITE);
    picture_ = new Fl_Box(0, top, png.w(), png.h());
    picture_->box(FL_NO_BOX);
    picture_->align(FL_ALIGN_INSIDE | FL_ALIGN_TOP_LEFT | FL_ALIGN_CLIP);
    // The scroll became the current group when it was made, so picture_ is its child. It has to be
    // closed before the window's own end().
    scroll_->end();
    end();
    resizable(scroll_);
    size_range(300, 200);
    // A process-wide FLTK setting that copy() uses, so it comes before the first setZoom(). That
    // call also makes the first copy and writes the first dump, and needs all the widgets in
    // place.
    Fl_Image::RGB_scaling(FL_RGB_SCALING_BILINEAR);
    setZoom(1.0);
}

void PictureViewer::setZoom(double zoom) {
    // The pixel count grows with the square of the zoom, hence the root: 2000 by 1000 allows
    // sqrt(32e6 / 2e6) = 4. The lower bound below drops with it for giant pictures, because
    // std::clamp needs its bounds in order.
    double largest = std::min(kLargest, std::sqrt(kMostPixels / (static_cast<double>(png_.w()) * png_.h())));
    zoom_ = std::clamp(zoom, std::min(kSmallest, largest), largest);
    // A side never rounds down to nothing: 4 pixels at 0.05 give 0.2, rounded to 0 and raised to
    // 1.
    int width = std::max(1, static_cast<int>(std::lround(png_.w() * zoom_)));
    int height = std::max(1, static_cast<int>(std::lround(png_.h() * zoom_)));
    // Scaled from the loaded picture, not from the previous copy, so repeated zooming does not add
    // up losses.
    shown_.reset(png_.copy(width, height));
    picture_->image(shown_.get());
    picture_->resize(scroll_->x(), scroll_->y(), width, height);
    scroll_->scroll_to(0, 0);
    zoomText_->copy_label((std::to_string(std::lround(zoom_ * 100)) + "%").c_str());
    redraw();
    dump();
}

void PictureViewer::fit() {
    double across = static_cast<double>(scroll_->w()) / png_.w(), down = static_cast<double>(scroll_->h()) / png_.h();
    // The smaller ratio lets both sides fit: 1600 by 900 in a view of 800 by 600 gives 0.5 and
    // 0.67, so 0.5. Small pictures are enlarged.
    setZoom(std::min(across, down));
}

int PictureViewer::handle(int event) {
    if (event == FL_SHORTCUT || event == FL_KEYBOARD) {
        switch (Fl::event_key()) {
        // event_key() names the key without Shift, so '=' covers keyboards where plus is the
        // shifted '='.
        case '+': case '=': case FL_KP + '+': zoomBy(kZoomStep); return 1;
        case '-': case FL_KP + '-': zoomBy(1 / kZoomStep); return 1;
        case 'f': fit(); return 1;
        case '0': case '1': setZoom(1.0); return 1;
        case 'q': case FL_Escape: hide(); return 1;
        default: break;
        }
    }
    return Fl_Double_Window::handle(event);
}

void PictureViewer::dump() {
    std::string text = "pictureview title=\"" + title_ + "\" file=\"" + path_ + "\" image w=" + std::to_string(png_.w()) +
                       " h=" + std::to_string(png_.h()) + " zoom=" + std::to_string(std::lround(zoom_ * 100)) + "\n" +
                       "shown " + geometry(picture_) + "\nview " + geometry(scroll_) + "\n";
    for (const Fl_Button *b : buttons_) text += "button label=\"" + std::string(b->label()) + "\" " + geometry(b) + "\n";
    writeDump(text);
}
}  // namespace

bool ShowTextViewer(Window *parent, const TextView &view) {
    if (!OpenDisplay()) return false;
    TextViewer viewer(view);
    // The constructor writes no dump, so the state before the first search is written here.
    viewer.dump();
    runModal(viewer, parent);
    return true;
}

bool ShowPictureViewer(Window *parent, const PictureView &view) {
    if (!OpenDisplay()) return false;
    Fl_PNG_Image png(view.path.c_str());
    // The zoom arithmetic divides by both sizes, so an empty picture must not get past this point.
    if (png.fail() || png.w() <= 0 || png.h() <= 0) return false;
    // Declared after png and therefore destroyed before it, as its reference requires.
    PictureViewer viewer(view, png);
    runModal(viewer, parent);
    return true;
}

}  // namespace fltk_backend
