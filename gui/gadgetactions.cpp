// gadgetactions.cpp: acting as the user on the open main window's gadgets.
// Each action changes the gadget as the user's input would, then runs its handler.
#include "gui/gadgetactions.h"

#include <cstdlib>
#include <string>

#include "gui/questions.h"
#include "gui/window.h"

namespace {
LONG runHandler(int index, LONG code) {
    Gadget *g = index >= 0 && index < RM_CNT ? RMGadgets[index] : nullptr;
    if (!g || !g->UserData) return 1;
    return reinterpret_cast<GadgetHandler>(g->UserData)(code);
}
}  // namespace

LONG PressGadget(int index, LONG code) { return runHandler(index, code); }

LONG ClickCheckbox(int index) {
    Gadget *g = index >= 0 && index < RM_CNT ? RMGadgets[index] : nullptr;
    if (!g) return 1;
    SetGadgetChecked(index, g->Checked ? FALSE : TRUE);
    return runHandler(index, 0);
}

LONG TypeIntoField(int index, CONST_STRPTR text) {
    Gadget *g = index >= 0 && index < RM_CNT ? RMGadgets[index] : nullptr;
    if (!g || !g->SpecialInfo) return 1;
    auto *info = static_cast<StringInfo *>(g->SpecialInfo);
    // A field takes as many characters as it holds: its buffer less the terminator.
    std::string typed(text ? text : "");
    size_t room = info->MaxChars > 0 ? static_cast<size_t>(info->MaxChars - 1) : 0;
    if (typed.size() > room) typed.resize(room);
    if (g->Kind == INTEGER_KIND) SetGadgetNumber(index, static_cast<LONG>(std::strtol(typed.c_str(), nullptr, 10)));
    else SetGadgetString(index, typed.c_str());
    return runHandler(index, 0);
}
