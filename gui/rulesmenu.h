// rulesmenu.h: the choice of C rules: the "Modern C rules" checkmark of the PROJECT menu, the
// CRULES setting it stands for, and batch mode's --rules.
#pragma once
#include "platform/types.h"

LONG RMModernRulesMI();  // the menu item: switches between the classic and the modern rules; 1
// Makes name ("classic" or "modern", letter case ignored) the rules in force and ticks the
// checkmark to match; FALSE, changing nothing, for any other name.
BOOL SelectCRules(CONST_STRPTR name);
// The checkmark as the rules in force say (after the settings were read).
void ShowCRulesMark();
