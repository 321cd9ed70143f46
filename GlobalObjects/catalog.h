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

// "ramulet.catalog" as OpenProgramCatalog opens it, held apart from catalog: the texts
// RMDefScanner shows, for its scans run inside Ramulet. Opened and closed on one thread; while
// open it is only read. get() is null for the built-in texts.
class ScannerCatalog {
public:
    ScannerCatalog();
    ~ScannerCatalog();
    ScannerCatalog(const ScannerCatalog &) = delete;
    ScannerCatalog &operator=(const ScannerCatalog &) = delete;
    const Catalog *get() const { return catalog_; }

private:
    Catalog *catalog_;
};

// While one lives, this thread's program messages (CMsg, Msg) come from messages (null: the
// built-in texts) instead of catalog: a scan run for RMDefScanner speaks as it would.
class ThreadCatalog {
public:
    explicit ThreadCatalog(const Catalog *messages);
    ~ThreadCatalog();
    ThreadCatalog(const ThreadCatalog &) = delete;
    ThreadCatalog &operator=(const ThreadCatalog &) = delete;

private:
    const Catalog *saved_;
    bool wasSet_;
};

// The numbers of the program's messages (ramulet.catalog): every message is used by name.
namespace msg {
enum : LONG {
    ScreenTitle = 0, WindowTitle = 1, Banner = 2, PageFmt = 3, AboutBody = 4, AboutTitle = 5,
    MenuProject = 6, MenuLoadFunctions = 7, MenuSaveFunctions = 8, MenuAbout = 9, MenuHelp = 10,
    KeyAbout = 11, KeyHelp = 12, GadPageLength = 13, GadPageWidth = 14, GadRightMargin = 15,
    GadLeftMargin = 16, GadStatsOnly = 17, GadTargetFunction = 18, GadAddFile = 19, GadDeleteFile = 20,
    GadSourceFiles = 21, GadBuildFunctions = 22, GadOutputName = 23, GadFunction = 24, GadLength = 25,
    GadWidth = 26, GadRight = 27, GadLeft = 28, GadMakeProfile = 29, GadLoadFileList = 30,
    EofTypedef = 33, EofComment = 34, Usage = 35, EofPreProc = 36, SFuncsOverflow = 37, NotIn = 38,
    ToolScannerOutput = 39, ToolScannerName = 40, ToolTargetFunction = 41, ToolOutputSuffix = 42,
    ToolTempFileName = 43, ToolPageLength = 44, ToolPageWidth = 45, ToolRightMargin = 46,
    ToolLeftMargin = 47, ToolListFileName = 48, ToolDefaultOutput = 49, ToolHelpViewer = 50,
    EnterFileName = 51, OkayButton = 52, CancelButton = 53, SaveFunctionFileTitle = 54,
    LoadFunctionFileTitle = 55, LoadListFileTitle = 56, StatsLineFmt = 57, IndexLineFmt = 58,
    GeneratingOutput = 59, ComputingStats = 60, SettingUpModules = 61, ScanningCalls = 62,
    CountingModules = 63, SortingFunctions = 64, TaggingLibrary = 65, StartingPrintout = 66,
    StatsOnlyStatus = 67, GeneratingIndex = 68, GeneratingUnused = 69, ProcessingFile = 70,
    NoFunctionFile = 71, NoOutputFile = 72, NoListFile = 73, SaveFunctionsRequesterFailed = 74,
    LoadFunctionsRequesterFailed = 75, LoadListRequesterFailed = 76, InternalError = 77,
    InternalStatsError = 78, DefinedListFailed = 79, PageTooNarrow = 80, ScanProblem = 81,
    FunctionNotFound = 82, OutOfMemoryAsk = 83, ListFileEmpty = 84, StackOverflow = 85,
    SystemProblem = 87, ProgramError = 88, ProgramErrorQuery = 89, InputError = 90, UserError = 91,
    InvalidToolType = 93, UserAdvisement = 94, TypoError = 95, WhatTheTitle = 96, OutOfMemoryQuery = 97,
    HelpMeOut = 98, DepthNotZero = 99, BuildProblem = 100, NeedTarget = 101, NeedOutputName = 102,
    NeedBuild = 103, SourceListFull = 104, FileIsEmpty = 105, CouldNotOpenWrite = 107,
    CouldNotOpenRead = 108, ScannerOutputNotOpened = 109, CannotProcess = 111, Creating = 112,
    OutOfMemoryAt = 113, SFuncsFullAt = 114, FoundTwice = 115, MissingEntry = 116, OutOfMemory = 118,
    ContinueAbortButtons = 120, AarrgghhButton = 121, CouldNotRun = 122, BuildProgress = 123,
    CouldNotOpenFile = 126, CouldNotOpenLibrary = 127, Attention = 133, LibraryFunction = 134,
    Recursive = 135, TotalOneModule = 136, TotalModules = 137, StatsHeading = 138,
    StatsHeadingCont = 139, IndexHeading = 140, IndexHeadingCont = 141, UnusedHeading = 142,
    NoUnused = 143, UnusedHeadingCont = 144, LibraryColumn = 145, UsedColumn = 146, ToolCRules = 147,
    ModernRulesItem = 148, UnknownRules = 149, ReportIsASource = 160, ScanCutShort = 161,
    ToolOutOfRange = 162, NameNotListed = 163, NotARegularFile = 164, ScanSkipped = 165,
    PathTooLong = 166, ShowReportItem = 167, ShowGraphItem = 168, SaveGraphItem = 169,
    SaveJsonItem = 170, CallersHeading = 171, ReferencedHeading = 172, ReferencedCont = 173,
    ReferencedBy = 174, ReferencedByLine = 175, ReferencedFileScope = 176,
    ReferencedFileScopeLine = 177, NoneOnlyReferenced = 178, NoRoots = 179, NeedGraphviz = 180,
    DotFailed = 181, UnknownGraphFormat = 182, SaveGraphTitle = 183, SaveJsonTitle = 184,
    FindLabel = 185, NotFound = 186, ZoomIn = 187, ZoomOut = 188, ZoomFit = 189, GraphWindowTitle = 190,
    ReportWindowTitle = 191, NoGraph = 192,
    PictureTooLarge = 200, DrawableWith = 201, NothingDrawable = 202, DotSaid = 203, SiteNotOurs = 204,
    MultipleDefinition = 210, LimitModules = 211, SeveralDefinitions = 212, MatchesNothing = 213,
    ListedTwice = 214, LimitFunctions = 215, LimitDepth = 216, NoModuleSlot = 217,
    SettingsFileRefused = 220,
    PreprocessFailed = 221, PreprocessedPlain = 222, MacroHeading = 223, MacroHeadingCont = 224,
    MacroUsedBy = 225, ScannerUnfinished = 226, CommentUnended = 227, StandardOutputFailed = 228,
    DrawingPicture = 230, ReportGraphName = 231, SaveHtmlItem = 232, SaveHtmlTitle = 233, AddDirectoryItem = 234,
    AddDirectoryTitle = 235, TooManySources = 236, NoSourcesIn = 237, DirectoryUnreadable = 238,
};
}
// The numbers of the common library's messages (commonfuncs.catalog).
namespace cfmsg {
enum : LONG {
    EnterString = 0,      // the string requester's prompt
    OkayGadget = 1,       // its two buttons
    CancelGadget = 2,
    ContinueAbort = 3,    // the question's buttons
    YesNo = 4,
    Okay = 5,
    YesTrue = 6,          // the four words a yes tool type may be, from 6 to 9
    YesYes = 7,
    YesOk = 8,
    YesOkay = 9,
    SanityCheck = 12,     // the yes-or-no question's title
    InvalidToolType = 13,
    CouldNotExecute = 14,
    NoIntuition = 16,
    LvmNoError = 17,      // the list-view memory's errors, from LVM_NOERROR on
    LvmBadSize = 18,
    LvmNoMemory = 19,
    ErrorReport = 20,
    NotifyCalling = 21,
    NotifyFailed = 22,
};
}
