// rulesmenu.cpp: the "Modern C rules" checkmark and the CRULES setting in force.
#include "gui/rulesmenu.h"

#include "engine/scan/modernscan.h"
#include "gui/questions.h"
#include "gui/window.h"

namespace {
// The item in the window's menu strip (the bar before it counts as an item too).
MenuItem *rulesItem() {
    if (!RMMenus) return nullptr;
    MenuItem *item = RMMenus->FirstItem;
    for (int i = 1; item && i < RM_RULES_ITEM; ++i) item = item->NextItem;
    return item;
}
}  // namespace

void ShowCRulesMark() {
    bool modern = CRules == crules::RuleSet::Modern;
    MenuItem *item = rulesItem();
    if (!item) return;
    UWORD flags = static_cast<UWORD>(modern ? item->Flags | CHECKED : item->Flags & ~CHECKED);
    if (flags == item->Flags) return;
    item->Flags = flags;
    if (RMWnd && RMWnd->MenuStrip == RMMenus) SetMenuStrip(RMWnd, RMMenus);  // shows the new mark
}

BOOL SelectCRules(CONST_STRPTR name) {
    crules::RuleSet rules;
    if (!name || !crules::ParseRuleSet(name, &rules)) return FALSE;
    CRules = rules;
    ShowCRulesMark();
    return TRUE;
}

LONG RMModernRulesMI() {
    CRules = CRules == crules::RuleSet::Modern ? crules::RuleSet::Classic : crules::RuleSet::Modern;
    ShowCRulesMark();
    return 1;
}
