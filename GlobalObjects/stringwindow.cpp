// stringwindow.cpp: the common library's string-entry window: a prompt, a text field and
// OKAY and CANCEL buttons; the text entered is kept in GUS.
#include "GlobalObjects/uihelpers.h"

#include "GlobalObjects/StringFuncs.h"
#include "GlobalObjects/catalog.h"
#include "GlobalObjects/libraries.h"
#include "GlobalObjects/requesters.h"

// Asks the user for one line of text in a small window and returns it in a shared buffer, or null
// on cancel or failure. GetUserString builds the gadgets, opens the window centred on the screen
// and runs a message loop until the text is taken or cancelled. The text lives in the string
// gadget until then, so it is copied out before the window object is destroyed. The next text
// taken overwrites the buffer.
char GUS[GUS_BYTES];

namespace {
constexpr WORD kWidth = 435, kHeight = 115;
// These values index both the layout table and the gadget array and serve as gadget IDs, so their
// order must match the table's rows.
enum : UWORD { GD_STRING, GD_OKAY, GD_CANCEL, GADGET_COUNT };
enum Outcome { WAITING, TAKEN, CANCELLED };

struct StringWindow {
    Gadget *list = nullptr;
    Gadget *gadgets[GADGET_COUNT] = {};
    Window *window = nullptr;
    ~StringWindow() {
        // The window still uses the gadgets while it is open, so it closes before they are freed.
        CloseWindow(window);
        FreeGadgets(list);
    }
};

bool createGadgets(StringWindow &sw, CONST_STRPTR prompt, const CompFont &cf) {
    struct Layout {
        ULONG kind;
        WORD left, top, width, height;
        CONST_STRPTR label;
        ULONG place;
    };
    const Layout layout[GADGET_COUNT] = {
        {STRING_KIND, 20, 30, 395, 20, prompt, PLACETEXT_ABOVE},
        {BUTTON_KIND, 20, 70, 110, 20, CFMsgN(cfmsg::OkayGadget), PLACETEXT_IN},   // "_OKAY!"
        {BUTTON_KIND, 305, 70, 110, 20, CFMsgN(cfmsg::CancelGadget), PLACETEXT_IN},  // "_CANCEL!"
    };
    Gadget *previous = CreateContext(&sw.list);
    // Each gadget is linked behind the previous one. A failure ends the loop with previous null,
    // and the destructor frees what was made so far.
    for (UWORD i = 0; previous && i < GADGET_COUNT; ++i) {
        const Layout &l = layout[i];
        // Layout positions are relative to the inside of the window: with OffX 4 and OffY 12 the
        // text field lands at 24, 42.
        NewGadget ng{static_cast<WORD>(cf.OffX + l.left), static_cast<WORD>(cf.OffY + l.top), l.width, l.height,
                     l.label, nullptr, i, l.place, nullptr, nullptr};
        // The field takes one character less than GUS holds, leaving room for the terminator.
        auto tags = l.kind == STRING_KIND ? tag_detail::pack(GTST_MaxChars, GUS_BYTES - 1, TAG_DONE)
                                          : tag_detail::pack(GT_Underscore, '_', TAG_DONE);
        previous = sw.gadgets[i] = CreateGadgetA(l.kind, previous, &ng, tags.data());
    }
    return previous != nullptr;
}

const char *fieldText(const StringWindow &sw) {
    auto *info = static_cast<StringInfo *>(sw.gadgets[GD_STRING]->SpecialInfo);
    // Points into the gadget's own buffer, so it is valid only while the gadgets exist.
    return info && info->Buffer ? info->Buffer : "";
}

// One message of the window: what it means for the text.
Outcome handle(const StringWindow &sw, const IntuiMessage &m) {
    bool empty = fieldText(sw)[0] == '\0';
    switch (m.Class) {
    case IDCMP_GADGETUP: {
        UWORD id = static_cast<Gadget *>(m.IAddress)->GadgetID;
        if (id == GD_CANCEL) return CANCELLED;
        if (id == GD_OKAY) return empty ? CANCELLED : TAKEN;  // OKAY on nothing cancels
        return empty ? WAITING : TAKEN;                        // Return in the field
    }
    case IDCMP_VANILLAKEY:
        if (m.Code == 'o' || m.Code == 'O') return empty ? CANCELLED : TAKEN;
        if (m.Code == 'c' || m.Code == 'C') return CANCELLED;
        return WAITING;
    case IDCMP_REFRESHWINDOW:
        // Nothing is drawn by hand, but the begin and end pair is still needed to finish the
        // refresh.
        GT_BeginRefresh(sw.window);
        GT_EndRefresh(sw.window, TRUE);
        return WAITING;
    default: return WAITING;
    }
}

Outcome run(StringWindow &sw) {
    for (;;) {
        IntuiMessage *m = GT_GetIMsg(sw.window->UserPort);
        if (!m) {
            // Sleeps only once the port is empty, since one signal can stand for several messages.
            Wait(1u << sw.window->UserPort->mp_SigBit);
            continue;
        }
        // Copied first, because the message belongs to Intuition again once it is replied to.
        IntuiMessage copy = *m;
        GT_ReplyIMsg(m);
        if (Outcome o = handle(sw, copy); o != WAITING) return o;
    }
}
}  // namespace

STRPTR GetUserString(Window *parent, CONST_STRPTR prompt, CONST_STRPTR title) {
    // Opened before the prompt and button labels are looked up; each way out below closes it
    // again.
    pvSetupCatalog();
    if (!prompt || !*prompt) prompt = CFMsgN(cfmsg::EnterString);  // "Please Enter a String:"
    Screen *screen = parent ? parent->WScreen : GetActiveScreen();
    CompFont cf{};
    TextAttr font{};
    // A size of 0 by 0 skips the fit test; only the offsets in cf are used below.
    ComputeFont(screen, &font, &cf, 0, 0);
    Outcome outcome = CANCELLED;
    {
        StringWindow sw;
        if (createGadgets(sw, prompt, cf)) {
            WORD sw_ = screen ? screen->Width : kWidth, sh = screen ? screen->Height : kHeight;
            // On a 640 by 256 screen the window opens at 102, 70; with no screen both come to 0.
            sw.window = OpenWindowTags(nullptr, WA_Left, (sw_ - kWidth) / 2, WA_Top, (sh - kHeight) / 2, WA_Width,
                                       kWidth, WA_Height, kHeight, WA_IDCMP,
                                       IDCMP_GADGETUP | IDCMP_VANILLAKEY | IDCMP_REFRESHWINDOW, WA_Flags,
                                       WFLG_DRAGBAR | WFLG_DEPTHGADGET | WFLG_ACTIVATE, WA_Gadgets, sw.list,
                                       WA_Title, title, WA_CustomScreen, screen, TAG_DONE);
        }
        if (!sw.window) {
            pvCloseCatalog();
            return nullptr;
        }
        // Requesters shown during input belong to this window.
        SetNotifyWindow(sw.window);
        outcome = run(sw);
        // Has to happen inside this block, while the field still exists. A cancel leaves GUS as it
        // was.
        if (outcome == TAKEN) StringNCopy(GUS, fieldText(sw), GUS_BYTES - 1);
    }  // the window closes here
    // Moves later requesters off the closed window; a null parent selects the active window
    // instead.
    SetNotifyWindow(parent);
    pvCloseCatalog();
    return outcome == TAKEN ? GUS : nullptr;
}
