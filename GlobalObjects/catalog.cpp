// catalog.cpp: the built-in texts of "ramulet.catalog" and "commonfuncs.catalog", and lookups.
#include "catalog.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "platform/exec.h"
#include "libraries.h"
#include "platform/locale.h"

Catalog *catalog = nullptr;
Catalog *CFCatalog = nullptr;
BOOL openedInternalLocale = 0;

namespace {
const MessageDef programMessages[] = {
    {0, "Ramulet (Linux edition) (C) 2026 by the Ramulet authors:"},
    {1, "Ramulet, a profiler of C sources (C) 2026:"},
    {2, "RAMULET (C) 2026 the Ramulet authors - Linux edition"},
    {3, "Page:%4d\n"},
    {4, "%s 2.0 draws the call structure of C programs.\n"
        "Written by %s.\n"
        "Built with g++ on Linux.\n"
        "A build for another processor is available on request.\n"
        "\n"
        "Contact: %s"},
    {5, "About %s:"},
    {6, "PROJECT"},
    {7, "Load Built Functions.."},
    {8, "Save Built Functions.."},
    {9, "About.."},
    {10, "Help!"},
    {11, "I"},
    {12, "H"},
    {13, "page length"},
    {14, "page width"},
    {15, "right margin"},
    {16, "left margin"},
    {17, "statistics only"},
    {18, "target function"},
    {19, "_Add File"},
    {20, "_Delete File"},
    {21, "Source Files:"},
    {22, "_Build Functions!"},
    {23, "Output Name:"},
    {24, "Function:"},
    {25, "Length:"},
    {26, "Width:"},
    {27, "Right:"},
    {28, "Left:"},
    {29, "Make _Profile!"},
    {30, "_Load FileList!"},
    {33, "<EOF> found in typedef line!\n"},
    {34, "<EOF> found in Comment!\n"},
    {35, "USAGE:  %s InputFileName OutputFileName\n"},
    {36, "<EOF> found in #PreProc!\n"},
    {37, "SFuncs[ %d (MAX) ] Array will overflow!!;"},
    {38, "%s NOT in %s!\n"},
    {39, "SCANNEROUTPUT"},
    {40, "SCANNERNAME"},
    {41, "TARGETFUNCTION"},
    {42, "OUTPUTSUFFIX"},
    {43, "TEMPFILENAME"},
    {44, "PAGELENGTH"},
    {45, "PAGEWIDTH"},
    {46, "RIGHTMARGIN"},
    {47, "LEFTMARGIN"},
    {48, "LISTFILENAME"},
    {49, "DEFAULTOUTPUT"},
    {50, "HELPVIEWER"},
    {51, "Enter a File Name..."},
    {52, " OKAY! "},
    {53, " CANCEL! "},
    {54, "Save a Function File... "},
    {55, "Load a Function File... "},
    {56, "Load a List File... "},
    {57, "%-32.32s - %6u lines, %7ld bytes\n"},
    {58, "%-32.32s - %-22.22s used %4d\n"},
    {59, "Generating output..."},
    {60, "Computing file statistics..."},
    {61, "Setting up Modules..."},
    {62, "Scanning for Function Calls..."},
    {63, "Counting the Modules..."},
    {64, "Sorting the function list (%d entries)..."},
    {65, "Tagging Library functions..."},
    {66, "Starting the printout..."},
    {67, "Generating Statistics only..."},
    {68, "Generating Function Index (%d entries)..."},
    {69, "Generating Unused Function list..."},
    {70, "Processing %s functions..."},
    {71, "Could NOT open %s function file!\nShould I Continue?"},
    {72, "Could NOT open output file: %s!\nShould I Continue?"},
    {73, "Could NOT open %s list file!\nShould I Continue?"},
    {74, "Problem with Save Functions Requester!\nShould I Continue?"},
    {75, "Problem with Load Functions Requester!\nShould I Continue?"},
    {76, "Problem with Load ListFile Requester!\nShould I Continue?"},
    {77, "Internal Ramulet() ERROR!  Should I Continue?"},
    {78, "Internal Ramulet() ERROR in ComputeStats()!  Should I Continue?"},
    {79, "Problem making the Defined Funcs List!\nShould I Continue?"},
    {80, "Page width %d is TOO Narrow!\nShould I Continue?"},
    {81, "Problem in scanning %s!\nShould I Continue?"},
    {82, "%s NOT found!\nShould I Continue?"},
    {83, "Ran out of Memory!\nShould I Continue?"},
    {84, "List file '%s' is EMPTY!"},
    {85, "Internal FElements stack overflow!"},
    {87, "System PROBLEM:"},
    {88, "Program ERROR:"},
    {89, "Program ERROR??:"},
    {90, "Input ERROR:"},
    {91, "User ERROR:"},
    {93, "Invalid ToolType?"},
    {94, "User Advisement:"},
    {95, "Typo-graphical ERROR??"},
    {96, "What the $*@^&!??"},
    {97, "Out of Memory??"},
    {98, "Help me out, User:"},
    {99, "%d (depth) was NOT zero!"},
    {100, "BuildFuncs() Problem:"},
    {101, "Enter a Target Function name first!"},
    {102, "Enter an Output Name first!"},
    {103, "Press the 'Build Functions!' button first!"},
    {104, "You have filled up the Source Files List (max = %d)!\nOver-writing the first item."},
    {105, "%s is EMPTY!!"},
    {107, "Could NOT open %s for writing!"},
    {108, "Could NOT open %s for reading!"},
    {109, "get_names_one_file():\n\n%s\n  did NOT open (ERROR = %d)!"},
    {111, "Cannot process %s"},
    {112, "Creating %s..."},
    {113, "Ran out of memory at:  %s!"},
    {114, "Ran out of SFuncs[] space at:  %s!"},
    {115, "Function %s found twice!\n"},
    {116, "%s missing an entry (S/B %d entries)!"},
    {118, "Ran out of Memory!"},
    {120, "CONTINUE!|ABORT!"},
    {121, "Aaarrgghh!!"},
    {122, "%s\n could NOT be run by the System,\ncheck your spelling!"},
    {123, "%s: %3d of %3d files"},
    {126, "Could NOT open %s file! "},
    {127, "Could NOT open %s library (V%d)! "},
    {133, "ATTENTION User:"},
    {134, "LibraryFunction"},
    {135, "(RECURSIVE)"},
    {136, "Total source size = %ld bytes in %ld lines for 1 module\n"},
    {137, "Total source size = %ld bytes in %ld lines for %d modules\n"},
    {138, "Module stat's \"Path = %s\":\n\n"},
    {139, "Module stat's \"Path = %s\" (cont'd):\n\n"},
    {140, "Function index \"Path = %s\":\n\n"},
    {141, "Function index \"Path = %s\" (cont'd):\n\n"},
    {142, "Un-used function list :\n\n"},
    {143, "No non-used functions in the list.\n"},
    {144, "Un-used function list (cont'd):\n\n"},
    {145, "(LIBRARY)  "},
    {146, "  Used = "},
    {147, "CRULES"},
    {148, "Modern C rules"},
    {149, "Unknown C rules %s (classic or modern)!\n"},
    {160, "%s is one of the listed sources: a report never replaces it!\nShould I Continue?"},
    {161, "The scan of %s was cut short: the report lacks the calls after that point!"},
    {162, "%s=%d is out of range (%d to %d): the default %d is used."},
    {163, "\"%s\" cannot be listed: a source name must not begin with a blank or hold a line break."},
    {164, "%s is not a regular file!"},
    {165, "The scanner could not finish %s: the report leaves it out."},
    {166, "\"%s\" cannot be listed: a source path has at most %d characters."},
    {167, "Show Report"},
    {168, "Show Graph"},
    {169, "Save Graph..."},
    {170, "Save JSON..."},
    {171, "Callers of %s:\n\n"},
    {172, "Referenced, never called:\n\n"},
    {173, "Referenced, never called (cont'd):\n\n"},
    {174, "    referenced by %s\n"},
    {175, "    referenced by %s, line %ld\n"},
    {176, "    referenced outside any function in %s\n"},
    {177, "    referenced outside any function in %s, line %ld\n"},
    {178, "No function is only referenced.\n"},
    {179, "No function is a root: every defined function is called or referenced!\nShould I Continue?"},
    {180, "Drawing the graph needs Graphviz's dot program:\ninstall the Debian package graphviz."},
    {181, "Graphviz's dot could NOT draw %s (result %ld)!"},
    {182, "%s: unknown graph format!\nName the file .dot, .svg, .png or .pdf."},
    {183, "Save the Graph... "},
    {184, "Save the JSON... "},
    {185, "Find:"},
    {186, "NOT found!"},
    {187, "Zoom In"},
    {188, "Zoom Out"},
    {189, "Fit"},
    {190, "Call graph of %s"},
    {191, "Report %s"},
    {192, "There is no call graph yet: make a profile first!"},
};

const MessageDef commonMessages[] = {
    {0, "Please Enter a String:"},
    {1, "_OKAY!"},
    {2, "_CANCEL!"},
    {3, "CONTINUE|ABORT!"},
    {4, "YES|NO"},
    {5, "OKAY"},
    {6, "TRUE"},
    {7, "YES"},
    {8, "OK"},
    {9, "OKAY"},
    {12, "User SANITY CHECK:"},
    {13, "Invalid ToolType?"},
    {14, "Could NOT execute:\n\n   %s\n  Returned ERROR #%d!"},
    {16, "FATAL ERROR: %s found NO open Intuition library!\n"},
    {17, "No Guarded_AllocLV() error found!"},
    {18, "Guarded_AllocLV() sizes < 1 (Wrong Size!)"},
    {19, "Guarded_AllocLV() ran out of Memory!"},
    {20, "ERROR Report:"},
    {21, "NotifyUser() Calling GetActiveWindow()...\n"},
    {22, "GetActiveWindow() FAILED in NotifyUser()!\n"},
};

template <size_t N> CONST_STRPTR lookup(const MessageDef (&table)[N], LONG number) {
    auto it = std::lower_bound(std::begin(table), std::end(table), number,
                               [](const MessageDef &m, LONG n) { return m.number < n; });
    return it != std::end(table) && it->number == number ? it->text : nullptr;
}

bool interfaceObtainedHere = false;
}  // namespace

CONST_STRPTR MsgDefault(LONG number) { return lookup(programMessages, number); }
CONST_STRPTR CFMsgDefault(LONG number) { return lookup(commonMessages, number); }

const MessageDef *ProgramMessages(size_t *count) {
    if (count) *count = std::size(programMessages);
    return programMessages;
}
const MessageDef *CommonMessages(size_t *count) {
    if (count) *count = std::size(commonMessages);
    return commonMessages;
}

CONST_STRPTR CMsg(LONG number, CONST_STRPTR defaultText) {
    if (catalog) return GetCatalogStr(catalog, number, defaultText);
    return defaultText;
}

Catalog *getCatalog(CONST_STRPTR name) { return OpenCatalogTags(name, "english"); }

void OpenProgramCatalog() { catalog = OpenCatalog(nullptr, "ramulet.catalog", nullptr); }

void CloseProgramCatalog() {
    CloseCatalog(catalog);
    catalog = nullptr;
}

static bool obtainLocaleInterface() {
    ILocale = GetInterface(LocaleBase, "main", 1, nullptr);
    if (ILocale) return true;
    std::fputs("Could NOT obtain ILocale interface V50!\n", stderr);
    return false;
}

void pvSetupCatalog() {
    if (!LocaleBase) {
        LocaleBase = OpenLibrary("locale.library", 50);
        openedInternalLocale = 0;
        CFCatalog = nullptr;
        if (!LocaleBase) return;
        if (!obtainLocaleInterface()) {
            CloseLibrary(LocaleBase);
            LocaleBase = nullptr;
            return;
        }
        interfaceObtainedHere = true;
        CFCatalog = getCatalog("commonfuncs.catalog");
        openedInternalLocale = 1;
    } else if (!ILocale) {
        CFCatalog = nullptr;
        if (!obtainLocaleInterface()) return;
        interfaceObtainedHere = true;
        CFCatalog = getCatalog("commonfuncs.catalog");
    } else {
        CFCatalog = getCatalog("commonfuncs.catalog");
        openedInternalLocale = 0;
    }
}

void pvCloseCatalog() {
    if (CFCatalog) {
        CloseCatalog(CFCatalog);
        CFCatalog = nullptr;
    }
    if (interfaceObtainedHere) {
        DropInterface(ILocale);
        ILocale = nullptr;
        interfaceObtainedHere = false;
    }
    if (openedInternalLocale == 1) {
        CloseLibrary(LocaleBase);
        LocaleBase = nullptr;
    }
    openedInternalLocale = 0;
}

CONST_STRPTR CFMsg(LONG number, CONST_STRPTR defaultText) {
    bool wasClosed = CFCatalog == nullptr;
    if (wasClosed) pvSetupCatalog();
    CONST_STRPTR result = CFCatalog ? GetCatalogStr(CFCatalog, number, defaultText) : defaultText;
    if (wasClosed && CFCatalog) {
        // The text belongs to the catalog about to be closed: keep a copy that stays valid
        // for the rest of the run (the requester layer keeps button texts).
        static std::map<LONG, std::string> kept;
        std::string &copy = kept[number];
        if (copy != (result ? result : "")) copy = result ? result : "";
        result = copy.c_str();
    }
    if (wasClosed) pvCloseCatalog();
    return result;
}
