// gadgetactions.h: a user's actions on the open main window, carried out on its gadgets: clicks,
// typing into a field and Return, keys. Each runs the handler the gadget carries, exactly as
// the event loop would. Batch mode and the tests act through these.
#pragma once
#include "platform/types.h"

LONG PressGadget(int index, LONG code = 0);         // a button press or a list-view row click
LONG ClickCheckbox(int index);                      // toggles the box, then its handler
LONG TypeIntoField(int index, CONST_STRPTR text);   // the field takes what fits, then Return
