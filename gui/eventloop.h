// eventloop.h: Ramulet's one event loop and its keyboard handlers.
// Every message goes to the handler its gadget or menu item carries.
#pragma once
#include "platform/intuition.h"
#include "platform/types.h"

constexpr UWORD RAWKEY_HELP = 0x5F;
constexpr UWORD RAWKEY_CURSOR_UP = 0x4C;
constexpr UWORD RAWKEY_CURSOR_DOWN = 0x4D;

extern IntuiMessage RMMsg;  // a copy of the message being handled

LONG HandleRMIDCMP();
LONG RMVanillaKey(UWORD key);
LONG RMRawKey(const IntuiMessage *message);
