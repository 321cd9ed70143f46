// RMStructs.h: the program model (modules, their functions and calls, the flat function
// table) and the profiling engine's routines.
#pragma once
#include <cstdio>
#include <string>

#include "GlobalObjects/BufferSizes.h"
#include "platform/types.h"

constexpr int MAX_MODULES = 1000;
constexpr int MAX_SFUNCS = 8000;
constexpr int MAX_STACK = 100;   // entries of the diagram's function stack
// The longest source path: its module line in the defined-functions file adds a colon and is
// read back into a 512-byte line.
constexpr int SOURCE_PATH_MAX = NAME_BUFFER - 2;
// The scanner command: three names of up to 511 characters, each quoted, two blanks, and the
// modern rules' " --rules modern".
constexpr int SCANNER_COMMAND_BYTES = 3 * (NAME_BUFFER + 2) + 15;

struct Function {
    char *name;
    LONG used;
    Function *calls;
    Function *next;
    // Kept by the model's lookup index for the records of the modules' own lists: the next
    // record of the same hash bucket, and the slot whose list holds this one.
    Function *sameBucket = nullptr;
    LONG slot = 0;
};

struct Module {
    char *name;
    Function *deffncs;
    ULONG length;
    LONG size;
};

struct sfuncs {
    char *Name;
    LONG Used;
    Function *Parent;
    char *ModuleName;
};

extern Module Modules[MAX_MODULES];
extern sfuncs SFuncs[MAX_SFUNCS];
extern LONG NumModules, ModCnt, fCount;

// ---- Program model ----
LONG FindModule(CONST_STRPTR ModuleName);
BOOL AddModule(CONST_STRPTR modulename);
LONG CountModules(Module *mptr);
Function *SearchModules(CONST_STRPTR fname);
// SearchModules over all 1000 slots, whatever ModCnt says.
Function *SearchAllModules(CONST_STRPTR fname);
// FindFunction(fname, mptr->deffncs): the first record of that name in the module's list.
Function *FindDefinedFunction(Module *mptr, CONST_STRPTR fname);
void FreeModules(Module *mptr);
Function *FindFunction(CONST_STRPTR FuncName, Function *searchThis);
BOOL AddFunction(Module *mptr, CONST_STRPTR fname, Function *fptr);
void FreeFunctions(Function *fptr);
void FreeFuncCalls(Function *fptr);
// Calls lists through their index (callsindex.cpp): FindCall is FindFunction(name,
// caller->calls); AppendCall links record behind the list's last record (or as its head).
// A list changes only by records linked at its end, by being detached whole (the diagram) or
// by being freed; ForgetCallLists, which the model's release routines call, empties the index.
Function *FindCall(Function *caller, CONST_STRPTR name);
void AppendCall(Function *caller, Function *record);
void ForgetCallLists();
// Keeps a calls list detached by the diagram until FreeModules(Modules): flat-table entries
// may still point at its names.
void RetireCalls(Function *list);
sfuncs *FindFuncEntry(CONST_STRPTR fname);
LONG FindBlankSFunc();
LONG CountSFuncs();
// Writes one flat-table entry. Entries' names are written only through this (and by the sort
// and the merge of the table), so that the model's lookup index stays current; their other
// fields may be written directly.
void SetFuncEntry(LONG index, const sfuncs &entry);
// Empties the whole model (tests; the program itself only frees it at shutdown).
void ResetModel();

// ---- Defined-functions file ----
LONG processModuleName(STRPTR InLine, BOOL flag);
LONG processFunctionName(STRPTR InLine);
void ReadInDefinedFuncs(STRPTR inputfilename);
LONG LoadFunctionFile(STRPTR inputfilename);
LONG SaveFunctionFile(STRPTR filename);

// ---- Call scanner and call recording ----
extern Module *CurrentModule;
extern Function *CurrentFuncDefn;
LONG CallScan(STRPTR ListFileName);
LONG FindCurrentModule(CONST_STRPTR ModuleName);
// With a line (the first line being 1), they also note where the definition or the recorded
// call stands in the scan locations (locations.h); line 0 notes nothing.
void SetCurrentFunc(STRPTR ttext, LONG line = 0);
void AddCalledFunc(STRPTR ttext, LONG line = 0);
void StripOffGarbage(STRPTR token);
LONG FindLastFuncEntry(sfuncs *FArray);
void IncrementUsedCount(CONST_STRPTR funcname, Function *flist);
BOOL ChkFuncList(CONST_STRPTR functionname, Function *flist);

// ---- Table preparation ----
extern char lib[32];
int CompareFuncs(const void *f1, const void *f2);
void SortFunctions(LONG count);
void TagLibraryFuncs();
LONG FindTargetModule(CONST_STRPTR target);
Function *FindTargetFunction(CONST_STRPTR fname, Module *mptr);
BOOL CompareSFuncs(const sfuncs *f1, const sfuncs *f2);
BOOL ConsolidateFuncs(LONG howmany);

// ---- Call-tree diagram and page model ----
struct FElements {
    Function *thisFunc;
    sfuncs *thisSFunc;
    Module *thisModule;
    LONG thisDepth;
};
constexpr LONG NEW_PAGE = 9999;  // a lineCnt that asks the next pagebreak for a new page
extern FILE *outputFP;
extern LONG _Left_Margin, _Page_Length, width, lineCnt, page;
extern char use[32];
extern FElements FncStack[MAX_STACK];
extern LONG StkIndex;
void LeftMargin(FILE *output);
void pagebreak(LONG PageLen);
void pblock(LONG deep, CONST_STRPTR fName, CONST_STRPTR mptr, LONG cnt);
void PushOnStack(Function *fptr, Module *mptr, sfuncs *sptr, LONG depth);
FElements *PopFromStack();
Function *SearchStack(CONST_STRPTR fname);
LONG PrintFunc(LONG deep, Function *fptr, LONG count);
LONG PrintFunctionCalls(LONG deep, Function *fptr);

// ---- Summary reports ----
void StartReportSection();  // a new page, or eight newlines without pagination
void PrintStats(LONG Mcount);
void PrintFuncIndex(LONG fcount);
void PrintUnusedFuncs(LONG fcount, CONST_STRPTR target);
// With --references: the functions only referenced, apart from the unused list, after it.
void PrintReferencedSection(LONG fcount);
void SetupPathName(STRPTR buffer, CONST_STRPTR Path_file, LONG size);

// ---- Source statistics ----
LONG ComputeStats(STRPTR ListFileName);
LONG GetFileSize(FILE *infile, LONG *linecount);
LONG FindNextEmptyModule(Module *mptr);
STRPTR MakeName(LONG length);

// ---- List builder ----
// The scanner's scratch output file: a setting in force (default "Sys:T/scan.out"), which the
// front end's configuration points at its own buffer.
extern STRPTR TTScannerOutput;
extern char gnCommand[SCANNER_COMMAND_BYTES];  // the scanner command of the file being built
LONG BuildFuncs(STRPTR tempfilename, LONG num_files, STRPTR Listfile, STRPTR scannerName);
LONG get_names_one_file(STRPTR Srcfilename, STRPTR scanner, FILE *fp_out);
// The scanner output file of the listed file at position (1 = the first) when the build runs
// files side by side (jobs.h: BUILDJOBS); its error stream goes to this name plus ".err".
// Empty when the scratch directory is not safe to use.
std::string ScannerJobOutput(LONG position);

// ---- Profile run ----
void setupCatalog();
LONG Ramulet(STRPTR ListFileName, STRPTR OutputFile, STRPTR OutputSuffix, STRPTR TargetFName,
             LONG pagelength, LONG pagewidth, LONG rightmargin, LONG leftmargin, BOOL StatsFlag);
