// catalog.h: the numbered messages of both programs and of the common library.
#pragma once
#include "platform/types.h"

struct Catalog;
extern Catalog *catalog;    // the program's catalog, null while none is open
extern Catalog *CFCatalog;  // the common library's catalog
extern BOOL openedInternalLocale;

// A message's number and built-in English text.
struct MessageDef {
    LONG number;
    CONST_STRPTR text;
};

// The built-in text of program message number, or null when no such message exists.
CONST_STRPTR MsgDefault(LONG number);
CONST_STRPTR CFMsgDefault(LONG number);
// Every program message and every common library message, in number order.
const MessageDef *ProgramMessages(size_t *count);
const MessageDef *CommonMessages(size_t *count);

CONST_STRPTR CMsg(LONG number, CONST_STRPTR defaultText);
CONST_STRPTR CFMsg(LONG number, CONST_STRPTR defaultText);
// Shorthands with the built-in text as the default.
inline CONST_STRPTR Msg(LONG number) { return CMsg(number, MsgDefault(number)); }
inline CONST_STRPTR CFMsgN(LONG number) { return CFMsg(number, CFMsgDefault(number)); }

Catalog *getCatalog(CONST_STRPTR name);
void pvSetupCatalog();
void pvCloseCatalog();
void OpenProgramCatalog();   // opens "ramulet.catalog" into catalog
void CloseProgramCatalog();

// Message numbers used by name in the code.
namespace msg {
enum : LONG {
    ScreenTitle = 0, WindowTitle = 1, Banner = 2, PageFmt = 3, AboutBody = 4, AboutTitle = 5,
    EofTypedef = 33, EofComment = 34, Usage = 35, EofPreProc = 36, SFuncsOverflow = 37,
    NotIn = 38,
    ToolScannerOutput = 39, ToolScannerName = 40, ToolTargetFunction = 41, ToolOutputSuffix = 42,
    ToolTempFileName = 43, ToolPageLength = 44, ToolPageWidth = 45, ToolRightMargin = 46,
    ToolLeftMargin = 47, ToolListFileName = 48, ToolDefaultOutput = 49, ToolHelpViewer = 50,
    CouldNotOpenWrite = 107, CouldNotOpenRead = 108, CouldNotOpenLibrary = 127,
    ToolCRules = 147, ModernRulesItem = 148, UnknownRules = 149,
    ReportIsASource = 160, ScanCutShort = 161, ToolOutOfRange = 162, NameNotListed = 163,
    NotARegularFile = 164, ScanSkipped = 165, PathTooLong = 166,
    // The views of the call graph.
    ShowReportItem = 167, ShowGraphItem = 168, SaveGraphItem = 169, SaveJsonItem = 170,
    CallersHeading = 171, ReferencedHeading = 172, ReferencedCont = 173, ReferencedBy = 174,
    ReferencedByLine = 175, ReferencedFileScope = 176, ReferencedFileScopeLine = 177,
    NoneOnlyReferenced = 178, NoRoots = 179, NeedGraphviz = 180, DotFailed = 181, UnknownGraphFormat = 182,
    SaveGraphTitle = 183, SaveJsonTitle = 184, FindLabel = 185, NotFound = 186, ZoomIn = 187,
    ZoomOut = 188, ZoomFit = 189, GraphWindowTitle = 190, ReportWindowTitle = 191, NoGraph = 192,
};
}
