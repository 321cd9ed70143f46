// builder.cpp: the defined-function list builder: runs the definition scanner on every listed
// source file and gathers what it writes into one defined-functions file.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "CommonFuncs.h"
#include "RMStructs.h"
#include "outcome.h"
#include "platform/dos.h"
#include "userio.h"

char gnCommand[SCANNER_COMMAND_BYTES];

namespace {
template <typename... Args> void compose(LONG number, Args... args) {
    std::snprintf(ErrMsg, sizeof ErrMsg, Msg(number), args...);
}

// The scanner's output file: a private copy, because opening a file trims its name in place.
void scannerOutputName(char (&name)[NAME_BUFFER]) {
    StringNCopy(name, TTScannerOutput ? TTScannerOutput : "", NAME_BUFFER - 1);
}

// Composes "scanner source output" into gnCommand, which holds any three names of up to 511
// characters. False when a name is longer, or would change what the command means (a double
// quote regrouping the words): such a command is refused, never cut or run.
bool composeCommand(CONST_STRPTR scanner, CONST_STRPTR source, CONST_STRPTR output,
                    std::string &line) {
    std::vector<std::string> words{scanner ? scanner : "", source ? source : "", output};
    line = CommandWord(words[0]) + " " + CommandWord(words[1]) + " " + CommandWord(words[2]);
    gnCommand[0] = '\0';
    for (const std::string &word : words)
        if (word.size() > NAME_BUFFER - 1) return false;
    if (SplitCommandLine(line.c_str()) != words) return false;
    StringCopy(gnCommand, line.c_str());
    return true;
}

// Writes a newline, then text + tail through a 512-byte line, cut so that it never exceeds
// it. The newline stays out of the line: a name of 511 characters (the most a reader keeps)
// is written whole, as the call scanner will look for it.
void writeLine(FILE *out, CONST_STRPTR text, CONST_STRPTR tail) {
    char line[NAME_BUFFER] = {};
    LONG room = NAME_BUFFER - 1 - StringLength(tail);
    std::snprintf(line, sizeof line, "%.*s%s", static_cast<int>(room), text, tail);
    std::fputc('\n', out);
    std::fputs(line, out);
}

// Appends the scanner output's names as the module block of source.
void copyBlock(FILE *in, CONST_STRPTR source, FILE *out) {
    writeLine(out, source, ":");
    char name[NAME_BUFFER];
    for (;;) {
        std::fill(std::begin(name), std::end(name), '\0');
        if (!FGetS(name, NAME_BUFFER, in)) break;
        writeLine(out, name, "");
    }
    std::fputs(";\n", out);
}

// A source that exists but is no regular file (a FIFO, a device, a directory) is refused with
// its cause, before a scanner could wait on it or read it forever: ERROR_OBJECT_WRONG_TYPE.
LONG refuseOddSource(CONST_STRPTR source) {
    FILE *in = Fopen(source, "r");
    if (in) std::fclose(in);
    if (in || IoErr() != ERROR_OBJECT_WRONG_TYPE) return 0;  // a missing file is the scanner's to tell
    compose(msg::NotARegularFile, source);
    TellUser(ErrMsg, Msg(90));
    return ERROR_OBJECT_WRONG_TYPE;
}

bool closeChecked(FILE *file) {
    bool ok = !std::ferror(file);
    return std::fclose(file) == 0 && ok;
}
}  // namespace

LONG get_names_one_file(STRPTR Srcfilename, STRPTR scanner, FILE *fp_out) {
    if (LONG refused = refuseOddSource(Srcfilename)) return refused;
    char output[NAME_BUFFER];
    scannerOutputName(output);
    std::string line;
    bool fits = composeCommand(scanner, Srcfilename, output, line);
    LONG rc = -1;  // a refused command counts as one that cannot be started
    if (fits) {
        ShowStatus(gnCommand);
        NoteFileToCreate(output);  // the end of the run removes it only when this run made it
        rc = System(gnCommand, nullptr);
    }
    if (rc == SCANNER_UNFINISHED && SkipUnfinished(Srcfilename)) return 0;
    if (rc != 0) {
        compose(122, line.c_str());
        TellUser(ErrMsg, Msg(93));
        RestoreTitle();
        return rc;
    }
    FILE *in = OpenFile(output, "r");
    if (!in) {
        LONG code = IoErr();
        compose(109, output, static_cast<int>(code));
        TellUser(ErrMsg, Msg(97));
        RestoreTitle();
        return code;
    }
    copyBlock(in, Srcfilename, fp_out);
    std::fclose(in);
    return 0;
}

LONG BuildFuncs(STRPTR tempfilename, LONG num_files, STRPTR Listfile, STRPTR scannerName) {
    FILE *out = OpenFile(tempfilename, "w");
    if (!out) {
        LONG code = IoErr();
        compose(107, tempfilename ? tempfilename : "");
        ShowStatus(ErrMsg);
        return code;
    }
    FILE *list = OpenFile(Listfile, "r");
    if (!list) {
        LONG code = IoErr();
        compose(108, Listfile ? Listfile : "");
        ShowStatus(ErrMsg);
        std::fclose(out);
        return code;
    }
    compose(112, tempfilename);
    ShowStatus(ErrMsg);
    LONG result = 0;
    for (LONG i = 1; i <= num_files && result == 0; ++i) {
        char path[NAME_BUFFER] = {};
        if (!FGetS(path, NAME_BUFFER, list)) {
            std::fclose(list);
            closeChecked(out);
            compose(116, Listfile, static_cast<int>(num_files));
            TellUser(ErrMsg, Msg(100));
            return 10;
        }
        TrimSpaces(path);  // trimmed in place as opening it trims it, so the modules match
        compose(123, path, static_cast<int>(i), static_cast<int>(num_files));
        ShowStatus(ErrMsg);
        result = get_names_one_file(path, scannerName, out);
        if (result != 0) {
            compose(111, path);
            TellUser(ErrMsg, Msg(100));
        }
    }
    std::fclose(list);
    if (!closeChecked(out) && result == 0) {  // a file that lost names is no build
        compose(107, tempfilename);
        TellUser(ErrMsg, Msg(100));
        result = -1;
    }
    RestoreTitle();
    return result;
}
