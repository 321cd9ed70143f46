// questions.h: Ramulet's question, alarm, advice and status-line calls, and the globals
// every part of Ramulet shares with them.
#pragma once
#include "platform/intuition.h"
#include "platform/types.h"

constexpr int ERRMSG_BYTES = 1024;
extern char ErrMsg[ERRMSG_BYTES];  // every message with values is composed here
extern Window *RMWnd;             // the main window (null while closed)
extern CONST_STRPTR RMWdt;        // its own title, message 1
extern CONST_STRPTR ScrTitle;     // the screen title, message 0

LONG GetUserAnswer(CONST_STRPTR msg, CONST_STRPTR title);
void DisplayAarrgghh(CONST_STRPTR msg, CONST_STRPTR title);
void DisplayAdvice(CONST_STRPTR msg, CONST_STRPTR title);
void ShowStatus(CONST_STRPTR status);
// Batch mode: progress texts also go to the standard error stream, one line each.
void EchoStatus(bool enabled);
