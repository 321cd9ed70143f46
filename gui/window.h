// window.h: Ramulet's main window: the gadget, tag and menu tables, opening and closing.
// Every gadget and menu item carries its handler in its user data.
#pragma once
#include <array>
#include <vector>

#include "platform/intuition.h"
#include "platform/types.h"

// Gadget IDs: the index into RMNGad, RMGTypes and RMGadgets. A new gadget is its ID here and
// its row in window.cpp's table of gadgets, from which the arrays below are built.
enum RMGadgetID : int {
    GD_PageLength = 0, GD_PageWidth, GD_RightMargin, GD_LeftMargin, GD_StatsOnly,
    GD_TargetFunction, GD_AddFile, GD_DeleteFile, GD_FilesLV, GD_FileNameStr, GD_BuildFuncs,
    GD_OutFileStr, GD_FunctionStr, GD_LengthInt, GD_WidthInt, GD_RightInt, GD_LeftInt,
    GD_MakeProfile, GD_LoadListFile,
    RM_CNT  // 19 gadgets
};
// Handlers: gadgets get the message's Code, menu items nothing; 1 keeps the program running.
using GadgetHandler = LONG (*)(LONG code);
using MenuHandler = LONG (*)();

// The kinds of row of window.cpp's menu table, from which RMNewMenu is built. A new menu item
// is one row there: its label message, its command key's message, its kind and its handler; an
// item is found by its handler (MenuNumber), never by its place.
enum class MenuKind : UBYTE {
    Title,      // a menu's title; the items below it are its own
    Item,       // an item that can always be chosen
    Bar,        // a separator bar
    Checkmark,  // an item with a checkmark, not ticked at start (the handler ticks it)
    View,       // a view of the last profile: disabled until a profile was made (viewmenu.h)
};

extern std::array<NewGadget, RM_CNT> RMNGad;
extern const std::array<UWORD, RM_CNT> RMGTypes;
extern const std::vector<ULONG> RMGTags;  // the creation tag lists, one after the other
extern std::array<Gadget *, RM_CNT> RMGadgets;
extern Gadget *RMGList;
extern std::vector<NewMenu> RMNewMenu;  // one entry a row of the menu table, then NM_END
extern Menu *RMMenus;
extern TextFont *RMFont;
extern const UWORD RMWidth, RMHeight;

LONG OpenRMWindow();  // 0; -5 font, -1 context, -2 a gadget, -3 menus, -4 window
void RMRender();
void DisableGadgets();
void CloseRMWindow();
LONG RMCloseWindow();  // 0

// The message of gadget index's label, or -1 when it has none.
LONG GadgetLabel(int index);
// The menus' labels and command keys from the catalog, into RMNewMenu (SetupCatalog).
void SetMenuLabels();
// The menu number (FULLMENUNUM) of the item that carries handler; MENUNULL when none does.
UWORD MenuNumber(MenuHandler handler);
// The menu numbers of the items of a kind, in the order of the menu table.
std::vector<UWORD> MenuNumbers(MenuKind kind);
// The i-th creation tag list of RMGTags, as a TAG_DONE-terminated tag list.
std::vector<TagItem> RMGadgetTags(int index);

// Gadget access, always through GT_SetGadgetAttrs on RMGadgets[i] with RMWnd.
STRPTR GadgetString(int index);  // a string gadget's text ("" when there is none)
LONG GadgetNumber(int index);    // an integer gadget's value
void SetGadgetString(int index, CONST_STRPTR text);
void SetGadgetNumber(int index, LONG number);
void SetGadgetDisabled(int index, BOOL disabled);
void SetGadgetChecked(int index, BOOL checked);
