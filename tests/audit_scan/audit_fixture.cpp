// audit_fixture.cpp: what the scanner audit adds to the call-scan fixture (see
// audit_fixture.h): RMDefScanner as a process, and the module name put into a trace.
#include "audit_fixture.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

// The setting in force that the builder reads; the front end defines it in the program.
static char scannerOutput[NAME_BUFFER];
STRPTR TTScannerOutput = scannerOutput;

std::string withModule(std::string text, const std::string &module) {
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at + module.size()))
        text.replace(at, 1, module);
    return text;
}

AuditTest::DefScan AuditTest::runScanner(const std::string &source) {
    std::string in = writeFile("t.c", source), out = path("t.out"), messages = path("t.err");
    std::filesystem::remove(out);
    // The scratch paths hold no quote, so single quotes keep each one a single word.
    std::string command = "'" + std::string(SCANNER_PATH) + "' '" + in + "' '" + out + "' 2>'" + messages + "'";
    int status = std::system(command.c_str());
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return {code, readFile(out), readFile(messages)};
}
