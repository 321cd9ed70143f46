// rulesmenu.cpp: the "Modern C rules" checkmark and the CRULES setting in force.
#include "gui/rulesmenu.h"

#include "engine/scan/modernscan.h"
#include "gui/questions.h"
#include "gui/window.h"

namespace {
// The item in the window's menu strip.
MenuItem *rulesItem() { return RMMenus ? ItemAddress(RMMenus, MenuNumber(RMModernRulesMI)) : nullptr; }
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
