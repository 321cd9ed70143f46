// profile.h: the profile run: one call turns the list file, the program model and the page
// settings into the whole report file; and "Make Profile" as a whole, from the defined-functions
// file to the report.
#pragma once
#include <string>

#include "engine/model/RMStructs.h"
#include "engine/report/pagesettings.h"


// What "Make Profile" is asked to do. The names are copied for the routines, which take
// writable texts.
struct ProfileRequest {
    std::string functionFile;  // the defined-functions file read into the model first; empty: none
    bool measure = true;       // the listed files measured into their module slots first
    std::string listFile;      // the sources, one path a line
    std::string output;        // the report's name, without its suffix
    std::string suffix = ".diagram";
    std::string target = "main";  // the diagram's root
    LONG pageLength = DefPageLength;  // 0: no pagination
    LONG pageWidth = DefPageWidth;
    LONG rightMargin = DefRightMargin;
    LONG leftMargin = DefLeftMargin;
    bool statsOnly = false;
    // The run keeps its call graph, with the lines and references behind it, for the views;
    // without one (batch mode asking for no view) the call scan gathers none of them.
    bool keepGraph = true;
};

struct ProfileOutcome {
    LONG stats = 0;        // the measuring's result (0 unless it failed)
    bool aborted = false;  // the user answered ABORT to the question a failed measuring asks
    LONG result = 0;       // the profile run's (Ramulet's) result; 0 when aborted before it
};

// The whole sequence, with the progress texts of the steps it runs: the defined functions read,
// the sources measured (a failure asks whether to go on), the report written.
ProfileOutcome RunProfile(const ProfileRequest &request);

void setupCatalog();
// The profile run alone, on the model as it stands; keeps the call graph as Views.keepGraph says.
LONG Ramulet(STRPTR ListFileName, STRPTR OutputFile, STRPTR OutputSuffix, STRPTR TargetFName,
             LONG pagelength, LONG pagewidth, LONG rightmargin, LONG leftmargin, BOOL StatsFlag);
