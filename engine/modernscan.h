// modernscan.h: the call scanner of the modern C rules, and the reference pass of both rule sets.
// Both read a source file with the shared recogniser (defscan/crules.h) and hand what they find
// to the same call recording as the classic scanner, so model, counts and report are shared.
#pragma once
#include <cstdio>

#include "crules.h"
#include "platform/types.h"

// The rules the call scan and the build use: the CRULES setting (classic by default).
extern crules::RuleSet CRules;

// Scans one open source file into the current module (CurrentModule; none: nothing is
// recorded): definitions, calls, their lines and the references to defined functions.
void ModernScanFile(FILE *in);
// The reference pass after a classic scan of the file: rewinds it and records the references
// to defined functions, changing no call record.
void ScanReferences(FILE *in);
