// catalog.cpp: the built-in texts of "ramulet.catalog" and "commonfuncs.catalog", and lookups.
#include "GlobalObjects/catalog.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "GlobalObjects/libraries.h"
#include "platform/exec.h"
#include "platform/locale.h"

// Keeps the built-in message texts in two tables and answers requests for a message by number,
// preferring the text of an open catalog. Program messages go through CMsg, which takes the
// thread's own catalog if one is set, else the shared one, else the caller's default. Library
// messages go through CFMsg, which uses CFCatalog or, while that is null, opens it for the one
// call and closes it again. Setup records which locale resources it took itself, so that closing
// gives back those and leaves the others open.
Catalog *catalog = nullptr;
// Null also tells CFMsg that it must open and close the catalog itself.
Catalog *CFCatalog = nullptr;
// Is 1 only while pvSetupCatalog has opened locale.library itself; pvCloseCatalog closes the
// library on that value alone.
BOOL openedInternalLocale = 0;

namespace {
// Entries must stay in rising number order, because lookup does a binary search; gaps such as 31
// and 32 are allowed. Texts with % codes are printf formats, so the order and types of their codes
// must keep matching the arguments that go with them.
const MessageDef programMessages[] = {
    {msg::ScreenTitle, "Ramulet (Linux edition) (C) 2026 by the Ramulet authors:"},
    {msg::WindowTitle, "Ramulet, a profiler of C sources (C) 2026:"},
    {msg::Banner, "RAMULET (C) 2026 the Ramulet authors - Linux edition"},
    {msg::PageFmt, "Page:%4d\n"},
    {msg::AboutBody, "%s 2.0 draws the call structure of C programs.\n"
        "Written by %s.\n"
        "Built with g++ on Linux.\n"
        "A build for another processor is available on request.\n"
        "\n"
        "Contact: %s"},
    {msg::AboutTitle, "About %s:"},
    {msg::MenuProject, "PROJECT"},
    {msg::MenuLoadFunctions, "Load Built Functions.."},
    {msg::MenuSaveFunctions, "Save Built Functions.."},
    {msg::MenuAbout, "About.."},
    {msg::MenuHelp, "Help!"},
    {msg::KeyAbout, "I"},
    {msg::KeyHelp, "H"},
    {msg::GadPageLength, "page length"},
    {msg::GadPageWidth, "page width"},
    {msg::GadRightMargin, "right margin"},
    {msg::GadLeftMargin, "left margin"},
    {msg::GadStatsOnly, "statistics only"},
    {msg::GadTargetFunction, "target function"},
    {msg::GadAddFile, "_Add File"},
    {msg::GadDeleteFile, "_Delete File"},
    {msg::GadSourceFiles, "Source Files:"},
    {msg::GadBuildFunctions, "_Build Functions!"},
    {msg::GadOutputName, "Output Name:"},
    {msg::GadFunction, "Function:"},
    {msg::GadLength, "Length:"},
    {msg::GadWidth, "Width:"},
    {msg::GadRight, "Right:"},
    {msg::GadLeft, "Left:"},
    {msg::GadMakeProfile, "Make _Profile!"},
    {msg::GadLoadFileList, "_Load FileList!"},
    {msg::EofTypedef, "<EOF> found in typedef line!\n"},
    {msg::EofComment, "<EOF> found in Comment!\n"},
    {msg::Usage, "USAGE:  %s InputFileName OutputFileName\n"},
    {msg::EofPreProc, "<EOF> found in #PreProc!\n"},
    {msg::SFuncsOverflow, "SFuncs[ %d (MAX) ] Array will overflow!!;"},
    {msg::NotIn, "%s NOT in %s!\n"},
    {msg::ToolScannerOutput, "SCANNEROUTPUT"},
    {msg::ToolScannerName, "SCANNERNAME"},
    {msg::ToolTargetFunction, "TARGETFUNCTION"},
    {msg::ToolOutputSuffix, "OUTPUTSUFFIX"},
    {msg::ToolTempFileName, "TEMPFILENAME"},
    {msg::ToolPageLength, "PAGELENGTH"},
    {msg::ToolPageWidth, "PAGEWIDTH"},
    {msg::ToolRightMargin, "RIGHTMARGIN"},
    {msg::ToolLeftMargin, "LEFTMARGIN"},
    {msg::ToolListFileName, "LISTFILENAME"},
    {msg::ToolDefaultOutput, "DEFAULTOUTPUT"},
    {msg::ToolHelpViewer, "HELPVIEWER"},
    {msg::EnterFileName, "Enter a File Name..."},
    {msg::OkayButton, " OKAY! "},
    {msg::CancelButton, " CANCEL! "},
    {msg::SaveFunctionFileTitle, "Save a Function File... "},
    {msg::LoadFunctionFileTitle, "Load a Function File... "},
    {msg::LoadListFileTitle, "Load a List File... "},
    {msg::StatsLineFmt, "%-32.32s - %6u lines, %7ld bytes\n"},
    {msg::IndexLineFmt, "%-32.32s - %-22.22s used %4d\n"},
    {msg::GeneratingOutput, "Generating output..."},
    {msg::ComputingStats, "Computing file statistics..."},
    {msg::SettingUpModules, "Setting up Modules..."},
    {msg::ScanningCalls, "Scanning for Function Calls..."},
    {msg::CountingModules, "Counting the Modules..."},
    {msg::SortingFunctions, "Sorting the function list (%d entries)..."},
    {msg::TaggingLibrary, "Tagging Library functions..."},
    {msg::StartingPrintout, "Starting the printout..."},
    {msg::StatsOnlyStatus, "Generating Statistics only..."},
    {msg::GeneratingIndex, "Generating Function Index (%d entries)..."},
    {msg::GeneratingUnused, "Generating Unused Function list..."},
    {msg::ProcessingFile, "Processing %s functions..."},
    {msg::NoFunctionFile, "Could NOT open %s function file!\nShould I Continue?"},
    {msg::NoOutputFile, "Could NOT open output file: %s!\nShould I Continue?"},
    {msg::NoListFile, "Could NOT open %s list file!\nShould I Continue?"},
    {msg::SaveFunctionsRequesterFailed, "Problem with Save Functions Requester!\nShould I Continue?"},
    {msg::LoadFunctionsRequesterFailed, "Problem with Load Functions Requester!\nShould I Continue?"},
    {msg::LoadListRequesterFailed, "Problem with Load ListFile Requester!\nShould I Continue?"},
    {msg::InternalError, "Internal Ramulet() ERROR!  Should I Continue?"},
    {msg::InternalStatsError, "Internal Ramulet() ERROR in ComputeStats()!  Should I Continue?"},
    {msg::DefinedListFailed, "Problem making the Defined Funcs List!\nShould I Continue?"},
    {msg::PageTooNarrow, "Page width %d is TOO Narrow!\nShould I Continue?"},
    {msg::ScanProblem, "Problem in scanning %s!\nShould I Continue?"},
    {msg::FunctionNotFound, "%s NOT found!\nShould I Continue?"},
    {msg::OutOfMemoryAsk, "Ran out of Memory!\nShould I Continue?"},
    {msg::ListFileEmpty, "List file '%s' is EMPTY!"},
    {msg::StackOverflow, "Internal FElements stack overflow!"},
    {msg::SystemProblem, "System PROBLEM:"},
    {msg::ProgramError, "Program ERROR:"},
    {msg::ProgramErrorQuery, "Program ERROR??:"},
    {msg::InputError, "Input ERROR:"},
    {msg::UserError, "User ERROR:"},
    {msg::InvalidToolType, "Invalid ToolType?"},
    {msg::UserAdvisement, "User Advisement:"},
    {msg::TypoError, "Typo-graphical ERROR??"},
    {msg::WhatTheTitle, "What the $*@^&!??"},
    {msg::OutOfMemoryQuery, "Out of Memory??"},
    {msg::HelpMeOut, "Help me out, User:"},
    {msg::DepthNotZero, "%d (depth) was NOT zero!"},
    {msg::BuildProblem, "BuildFuncs() Problem:"},
    {msg::NeedTarget, "Enter a Target Function name first!"},
    {msg::NeedOutputName, "Enter an Output Name first!"},
    {msg::NeedBuild, "Press the 'Build Functions!' button first!"},
    {msg::SourceListFull, "You have filled up the Source Files List (max = %d)!\nOver-writing the first item."},
    {msg::FileIsEmpty, "%s is EMPTY!!"},
    {msg::CouldNotOpenWrite, "Could NOT open %s for writing!"},
    {msg::CouldNotOpenRead, "Could NOT open %s for reading!"},
    {msg::ScannerOutputNotOpened, "get_names_one_file():\n\n%s\n  did NOT open (ERROR = %d)!"},
    {msg::CannotProcess, "Cannot process %s"},
    {msg::Creating, "Creating %s..."},
    {msg::OutOfMemoryAt, "Ran out of memory at:  %s!"},
    {msg::SFuncsFullAt, "Ran out of SFuncs[] space at:  %s!"},
    {msg::FoundTwice, "Function %s found twice!\n"},
    {msg::MissingEntry, "%s missing an entry (S/B %d entries)!"},
    {msg::OutOfMemory, "Ran out of Memory!"},
    {msg::ContinueAbortButtons, "CONTINUE!|ABORT!"},
    {msg::AarrgghhButton, "Aaarrgghh!!"},
    {msg::CouldNotRun, "%s\n could NOT be run by the System,\ncheck your spelling!"},
    {msg::BuildProgress, "%s: %3d of %3d files"},
    {msg::CouldNotOpenFile, "Could NOT open %s file! "},
    {msg::CouldNotOpenLibrary, "Could NOT open %s library (V%d)! "},
    {msg::Attention, "ATTENTION User:"},
    {msg::LibraryFunction, "LibraryFunction"},
    {msg::Recursive, "(RECURSIVE)"},
    {msg::TotalOneModule, "Total source size = %ld bytes in %ld lines for 1 module\n"},
    {msg::TotalModules, "Total source size = %ld bytes in %ld lines for %d modules\n"},
    {msg::StatsHeading, "Module stat's \"Path = %s\":\n\n"},
    {msg::StatsHeadingCont, "Module stat's \"Path = %s\" (cont'd):\n\n"},
    {msg::IndexHeading, "Function index \"Path = %s\":\n\n"},
    {msg::IndexHeadingCont, "Function index \"Path = %s\" (cont'd):\n\n"},
    {msg::UnusedHeading, "Un-used function list :\n\n"},
    {msg::NoUnused, "No non-used functions in the list.\n"},
    {msg::UnusedHeadingCont, "Un-used function list (cont'd):\n\n"},
    {msg::LibraryColumn, "(LIBRARY)  "},
    {msg::UsedColumn, "  Used = "},
    {msg::ToolCRules, "CRULES"},
    {msg::ModernRulesItem, "Modern C rules"},
    {msg::UnknownRules, "Unknown C rules %s (classic or modern)!\n"},
    {msg::ReportIsASource, "%s is one of the listed sources: a report never replaces it!\nShould I Continue?"},
    {msg::ScanCutShort, "The scan of %s was cut short: the report lacks the calls after that point!"},
    {msg::ToolOutOfRange, "%s=%d is out of range (%d to %d): the default %d is used."},
    {msg::NameNotListed, "\"%s\" cannot be listed: a source name must not begin with a blank or hold a line break."},
    {msg::NotARegularFile, "%s is not a regular file!"},
    {msg::ScanSkipped, "The scanner could not finish %s: the report leaves it out."},
    {msg::PathTooLong, "\"%s\" cannot be listed: a source path has at most %d characters."},
    {msg::ShowReportItem, "Show Report"},
    {msg::ShowGraphItem, "Show Graph"},
    {msg::SaveGraphItem, "Save Graph..."},
    {msg::SaveJsonItem, "Save JSON..."},
    {msg::CallersHeading, "Callers of %s:\n\n"},
    {msg::ReferencedHeading, "Referenced, never called:\n\n"},
    {msg::ReferencedCont, "Referenced, never called (cont'd):\n\n"},
    {msg::ReferencedBy, "    referenced by %s\n"},
    {msg::ReferencedByLine, "    referenced by %s, line %ld\n"},
    {msg::ReferencedFileScope, "    referenced outside any function in %s\n"},
    {msg::ReferencedFileScopeLine, "    referenced outside any function in %s, line %ld\n"},
    {msg::NoneOnlyReferenced, "No function is only referenced.\n"},
    {msg::NoRoots, "No function is a root: every defined function is called or referenced!\nShould I Continue?"},
    {msg::NeedGraphviz, "Drawing the graph needs Graphviz's dot program:\ninstall the Debian package graphviz."},
    {msg::DotFailed, "Graphviz's dot could NOT draw %s (result %ld)!"},
    {msg::UnknownGraphFormat, "%s: unknown graph format!\nName the file .dot, .svg, .png or .pdf."},
    {msg::SaveGraphTitle, "Save the Graph... "},
    {msg::SaveJsonTitle, "Save the JSON... "},
    {msg::FindLabel, "Find:"},
    {msg::NotFound, "NOT found!"},
    {msg::ZoomIn, "Zoom In"},
    {msg::ZoomOut, "Zoom Out"},
    {msg::ZoomFit, "Fit"},
    {msg::GraphWindowTitle, "Call graph of %s"},
    {msg::ReportWindowTitle, "Report %s"},
    {msg::NoGraph, "There is no call graph yet: make a profile first!"},
    {msg::PictureTooLarge, "%s would have %ld nodes and %ld edges, more than --max-nodes %ld: it is not drawn.\n%s"},
    {msg::DrawableWith, "Drawable with %s; a .dot file is written at any size."},
    {msg::NothingDrawable, "No option makes it drawable here; a .dot file is written at any size."},
    {msg::DotSaid, "Graphviz's dot could NOT draw %s: %s"},
    {msg::SiteNotOurs, "%s is not a site that Ramulet wrote: it is left as it is.\nName a new directory for the HTML site."},
    {msg::MultipleDefinition, "%s is defined in %s: calls from other files reach the one in %s."},
    {msg::LimitModules, "The classic rules take at most %d source files; --rules modern has no such limit."},
    {msg::SeveralDefinitions, "%s is defined in %s: the one in %s is taken."},
    {msg::MatchesNothing, "%s matches no function: it is left out."},
    {msg::ListedTwice, "%s is listed twice: it is profiled once."},
    {msg::LimitFunctions, "The classic rules hold at most %d functions; --rules modern has no such limit."},
    {msg::LimitDepth, "The classic rules draw calls at most %d levels deep; --rules modern has no such limit."},
    {msg::NoModuleSlot, "No module slot is left for %s!"},
    {msg::SettingsFileRefused, "%s is no settings file (a regular file of at most %ld bytes): the defaults are used."},
    {msg::PreprocessFailed, "%s cannot be preprocessed: %s"},
    {msg::PreprocessedPlain, "%s cannot be preprocessed (%s): it is read without the preprocessor."},
    {msg::MacroHeading, "Macros used like functions, not calls:\n\n"},
    {msg::MacroHeadingCont, "Macros used like functions, not calls (cont'd):\n\n"},
    {msg::MacroUsedBy, "    used by %s, line %ld\n"},
    {msg::ScannerUnfinished, "The scanner could not finish %s: a token there is longer than its buffer!"},
    {msg::CommentUnended, "%s ends inside a comment: no call after the comment's start is seen."},
    {msg::StandardOutputFailed, "The %s view could NOT be written to the standard output: %s!"},
    {msg::DrawingPicture, "Drawing %s... Esc stops it"},
    {msg::ReportGraphName, "%s's call graph"},
    {msg::SaveHtmlItem, "Save HTML..."},
    {msg::SaveHtmlTitle, "Save the HTML Site in... "},
    {msg::AddDirectoryItem, "Add Directory..."},
    {msg::AddDirectoryTitle, "Add the C Sources of... "},
    {msg::TooManySources, "%ld C sources do not fit the %ld free slots of the source-file list: none was added.\n"
                          "Batch mode takes a directory of any size: Ramulet --batch DIRECTORY"},
    {msg::NoSourcesIn, "%s holds no C source (no file ending in .c): nothing was added."},
    {msg::DirectoryUnreadable, "Could NOT read the directory %s!\nNothing was added."},
};

// The same order rule holds here, with gaps at 10, 11 and 15. These numbers are separate from the
// program's: 12 is SanityCheck here and KeyHelp in the other table, so a number must be looked up
// on its own side.
const MessageDef commonMessages[] = {
    {cfmsg::EnterString, "Please Enter a String:"},
    {cfmsg::OkayGadget, "_OKAY!"},
    {cfmsg::CancelGadget, "_CANCEL!"},
    {cfmsg::ContinueAbort, "CONTINUE|ABORT!"},
    {cfmsg::YesNo, "YES|NO"},
    {cfmsg::Okay, "OKAY"},
    {cfmsg::YesTrue, "TRUE"},
    {cfmsg::YesYes, "YES"},
    {cfmsg::YesOk, "OK"},
    {cfmsg::YesOkay, "OKAY"},
    {cfmsg::SanityCheck, "User SANITY CHECK:"},
    {cfmsg::InvalidToolType, "Invalid ToolType?"},
    {cfmsg::CouldNotExecute, "Could NOT execute:\n\n   %s\n  Returned ERROR #%d!"},
    {cfmsg::NoIntuition, "FATAL ERROR: %s found NO open Intuition library!\n"},
    {cfmsg::LvmNoError, "No Guarded_AllocLV() error found!"},
    {cfmsg::LvmBadSize, "Guarded_AllocLV() sizes < 1 (Wrong Size!)"},
    {cfmsg::LvmNoMemory, "Guarded_AllocLV() ran out of Memory!"},
    {cfmsg::ErrorReport, "ERROR Report:"},
    {cfmsg::NotifyCalling, "NotifyUser() Calling GetActiveWindow()...\n"},
    {cfmsg::NotifyFailed, "GetActiveWindow() FAILED in NotifyUser()!\n"},
};

// Taking the table as an array reference lets the compiler supply its size; passed as a pointer,
// it would have no end to search to.
template <size_t N> CONST_STRPTR lookup(const MessageDef (&table)[N], LONG number) {
    // Finds the first entry whose number is not below the wanted one, which need not be a match: a
    // search for 31 in the program table stops at EofTypedef, 33.
    auto it = std::lower_bound(std::begin(table), std::end(table), number,
                               [](const MessageDef &m, LONG n) { return m.number < n; });
    // The end test must come first, since a number above the last entry leaves nothing to read.
    // The equality test then turns a gap into null, as with 31 above.
    return it != std::end(table) && it->number == number ? it->text : nullptr;
}

// Kept apart from openedInternalLocale because the library may have been open already when its
// interface was obtained here; then the interface is dropped and the library stays.
bool interfaceObtainedHere = false;
}  // namespace

// The text is a constant of the program, so the pointer stays good for the whole run, whichever
// catalogs open or close.
CONST_STRPTR MsgDefault(LONG number) { return lookup(programMessages, number); }
CONST_STRPTR CFMsgDefault(LONG number) { return lookup(commonMessages, number); }

// Returns the table itself, not a copy. It has no end marker, so a caller that walks it needs
// count; one that does not may pass null.
const MessageDef *ProgramMessages(size_t *count) {
    if (count) *count = std::size(programMessages);
    return programMessages;
}
const MessageDef *CommonMessages(size_t *count) {
    if (count) *count = std::size(commonMessages);
    return commonMessages;
}

namespace {
// One per thread, so a scan with its own messages leaves the texts of other threads alone.
thread_local const Catalog *threadCatalog = nullptr;
// A separate flag is needed because a null threadCatalog is a real choice, the built-in texts, and
// cannot also mean that nothing was set.
thread_local bool threadCatalogSet = false;
}  // namespace

// A text that comes from a catalog belongs to it, so the pointer must not be used after that
// catalog is closed. With no catalog the caller gets its own defaultText back, null included.
CONST_STRPTR CMsg(LONG number, CONST_STRPTR defaultText) {
    // The flag decides, not the pointer: with a null thread catalog set, the shared catalog is
    // passed over even when it is open.
    const Catalog *from = threadCatalogSet ? threadCatalog : catalog;
    if (from) return GetCatalogStr(from, number, defaultText);
    return defaultText;
}

// Both old values are saved before the body replaces them, which lets these objects nest: a null
// one inside one for catalog A gives built-in texts, and A's texts return when the inner one ends.
// The catalog is borrowed, so it must stay open for as long as this object lives.
ThreadCatalog::ThreadCatalog(const Catalog *messages) : saved_(threadCatalog), wasSet_(threadCatalogSet) {
    threadCatalog = messages;
    threadCatalogSet = true;
}

// Puts back what the constructor found, so nested objects must end in reverse order, and on the
// thread that made them, since the values belong to that thread.
ThreadCatalog::~ThreadCatalog() {
    threadCatalog = saved_;
    threadCatalogSet = wasSet_;
}

// The arguments must stay the same as in OpenProgramCatalog, or scans run inside the program would
// show other texts than the scanner does. If the catalog does not open, catalog_ is null.
ScannerCatalog::ScannerCatalog() : catalog_(OpenCatalog(nullptr, "ramulet.catalog", nullptr)) {}

// A ThreadCatalog that was given get() must have ended by now, as CMsg would otherwise read a
// closed catalog.
ScannerCatalog::~ScannerCatalog() {
    if (catalog_) CloseCatalog(catalog_);
}

// The caller owns the result: pvSetupCatalog stores it in CFCatalog and pvCloseCatalog closes it.
// A null result leaves CFMsg with the default texts.
Catalog *getCatalog(CONST_STRPTR name) { return OpenCatalogTags(name, "english"); }

// A failed open leaves catalog null, and CMsg then answers with the defaults. An already open
// catalog has to be closed first, since the pointer is simply replaced.
void OpenProgramCatalog() { catalog = OpenCatalog(nullptr, "ramulet.catalog", nullptr); }  // as ScannerCatalog

void CloseProgramCatalog() {
    CloseCatalog(catalog);
    // CMsg tests this pointer on each call, so leaving the old value would send later messages to
    // a closed catalog.
    catalog = nullptr;
}

// Needs LocaleBase to be open already and leaves closing it on failure to the caller, who knows
// who opened it.
static bool obtainLocaleInterface() {
    ILocale = GetInterface(LocaleBase, "main", 1, nullptr);
    if (ILocale) return true;
    // Fixed text, because asking CFMsg for one here would call pvSetupCatalog and come back to
    // this same failure.
    std::fputs("Could NOT obtain ILocale interface V50!\n", stderr);
    return false;
}

// Opens what is still lacking out of library, interface and catalog, in that order, as each needs
// the one before. The three branches are: nothing open yet, library open without an interface, and
// both already there. Failing on the way is not reported to the caller; it shows as a null
// CFCatalog.
void pvSetupCatalog() {
    if (!LocaleBase) {
        LocaleBase = OpenLibrary("locale.library", 50);
        // Cleared before the first return, so that after a failed open pvCloseCatalog finds no
        // library to close.
        openedInternalLocale = 0;
        CFCatalog = nullptr;
        if (!LocaleBase) return;
        if (!obtainLocaleInterface()) {
            // The library was opened just above and openedInternalLocale is still 0, so
            // pvCloseCatalog would not close it; it has to be given back here.
            CloseLibrary(LocaleBase);
            // Back to null, so the next call starts again from the first branch.
            LocaleBase = nullptr;
            return;
        }
        // Set before the catalog is tried: even if that does not open, pvCloseCatalog must still
        // drop the interface.
        interfaceObtainedHere = true;
        CFCatalog = getCatalog("commonfuncs.catalog");
        openedInternalLocale = 1;
    } else if (!ILocale) {
        CFCatalog = nullptr;
        // The library was open before this call, so it is left open even though its interface
        // could not be obtained.
        if (!obtainLocaleInterface()) return;
        interfaceObtainedHere = true;
        CFCatalog = getCatalog("commonfuncs.catalog");
    } else {
        CFCatalog = getCatalog("commonfuncs.catalog");
        // Library and interface were both found in place, so closing will end the catalog and
        // leave the library open.
        openedInternalLocale = 0;
    }
}

// Undoes pvSetupCatalog in reverse: catalog, interface, library. Each step has its own test,
// because setup may have taken just some of them; with a library that was already open, the
// interface is dropped and the library stays. Pointers are cleared as they are released, so a
// second call finds nothing to do.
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

// Works with or without an earlier pvSetupCatalog. Without one, each call opens and closes the
// catalog, so a run of messages is cheaper inside a setup and close pair; the texts then belong to
// the open catalog and last as long as it does.
CONST_STRPTR CFMsg(LONG number, CONST_STRPTR defaultText) {
    // Noted before setup runs, because setup changes CFCatalog and the end of the call must know
    // whether the catalog was opened just for it.
    bool wasClosed = CFCatalog == nullptr;
    if (wasClosed) pvSetupCatalog();
    CONST_STRPTR result = CFCatalog ? GetCatalogStr(CFCatalog, number, defaultText) : defaultText;
    // A default text needs no copy, since it does not belong to the catalog.
    if (wasClosed && CFCatalog) {
        // The text belongs to the catalog about to be closed: keep a copy that stays valid
        // for the rest of the run (the requester layer keeps button texts).
        static std::map<LONG, std::string> kept;
        // Adding other numbers to a std::map does not move this string, so pointers returned for
        // earlier messages stay good.
        std::string &copy = kept[number];
        // Assigning only on a change leaves the characters behind earlier pointers untouched when
        // the same message is asked for again. A null result is kept as an empty text.
        if (copy != (result ? result : "")) copy = result ? result : "";
        result = copy.c_str();
    }
    // Runs even when no catalog opened, because setup may still have taken the library or its
    // interface.
    if (wasClosed) pvCloseCatalog();
    return result;
}
