// diagram.h: the report's page model (margin, page header, page break) and the call-tree
// diagram drawn in boxes from the target function down, with its function stack.
#pragma once
#include <cstdio>
#include <string>

#include "engine/model/RMStructs.h"

constexpr int MAX_STACK = 100;  // entries of the diagram's function stack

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
extern ModelTable<FElements> FncStack;  // MAX_STACK entries; more as the modern rules need
extern LONG StkIndex;
void LeftMargin(FILE *output);
void pagebreak(LONG PageLen);
void pblock(LONG deep, CONST_STRPTR fName, CONST_STRPTR mptr, LONG cnt);
void PushOnStack(Function *fptr, Module *mptr, sfuncs *sptr, LONG depth);
FElements *PopFromStack();
Function *SearchStack(CONST_STRPTR fname);
// The stack entry of the function a record stands for: by name under the classic rules, by
// name and definition under the modern rules.
Function *SearchStackFor(const Function *f);
LONG PrintFunc(LONG deep, Function *fptr, LONG count);
LONG PrintFunctionCalls(LONG deep, Function *fptr);
