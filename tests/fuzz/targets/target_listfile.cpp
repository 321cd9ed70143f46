// target_listfile.cpp: fuzz target of the list file's readers: LoadFileList into the window's
// source-file list (and MakeFileList writing it out again), ComputeStats and CallScan. Paths in
// the input are confined to the scratch directory, which holds two small built sources.
#include <cstring>
#include <optional>
#include <string>

#include "engine/model/RMStructs.h"
#include "engine/model/stats.h"
#include "engine/report/diagram.h"
#include "engine/scan/callscan.h"
#include "gui/filelist.h"
#include "gui/startup.h"
#include "tests/fuzz/targets/model_check.h"
#include "tests/fuzz/targets/ramulet_env.h"
#include "tests/fuzz/targets/support.h"
#include "tests/fuzz/targets/targets.h"

namespace {
constexpr const char *NAME = "listfile";
constexpr uint64_t INDEX_SHARE = 8;

// Writes the text without its terminating NUL, because strlen gives the byte count.
void putSource(const char *name, const char *text) {
    fuzz::WriteFile(fuzz::ScratchPath(name), reinterpret_cast<const uint8_t *>(text), std::strlen(text));
}

// The model a build of a.c and b.c gives: relative, lower-cased module names.
void defineModules() {
    const struct {
        const char *module;
        const char *functions[2];
    } built[] = {{"a.c", {"main", "helper"}}, {"b.c", {"other", nullptr}}};
    // The module is added first, since its functions and their entries need the record that
    // FindModule then locates. b.c has one function, so the nullptr filling its second place is
    // skipped.
    for (const auto &b : built) {
        AddModule(b.module);
        Module *m = &Modules[FindModule(b.module)];
        for (const char *f : b.functions) {
            if (!f) continue;
            AddFunction(m, f, m->deffncs);
            // The entry takes both names from the model's own records, not from the literals in
            // the table.
            SetFuncEntry(FindBlankSFunc(), sfuncs{FindFunction(f, m->deffncs)->name, 0, nullptr, m->name});
        }
    }
    CountModules(Modules);
}

// A slot counts as empty when its name starts with NUL, so cutting the first byte is enough. The
// slots are global and would otherwise carry names over from one input to the next.
void clearSlots() {
    for (LONG i = 0; i < RM_FILE_SLOTS; ++i) lvm->lvm_Nodes[i].ln_Name[0] = '\0';
}

// Counts the used slots, then expects the same number from MakeFileList's result and from the
// newlines in the file: two used slots must give 2 in both. The relative name made.rm is read back
// through ScratchPath, so the scratch directory must be current here.
void checkSlotsAndListFile() {
    LONG used = 0;
    for (LONG i = 0; i < RM_FILE_SLOTS; ++i) {
        size_t n = std::strlen(lvm->lvm_Nodes[i].ln_Name);
        fuzz::Check(n < LIST_LINE_BYTES, NAME, "a slot holds more than 254 characters");
        if (n > 0) ++used;
    }
    std::string made = "made.rm";
    LONG written = MakeFileList(made.data());
    fuzz::Check(written == used, NAME, "MakeFileList did not write every used slot");
    std::string text = fuzz::ReadFile(fuzz::ScratchPath("made.rm"));
    LONG lines = 0;
    for (char c : text) lines += c == '\n';
    fuzz::Check(lines == used, NAME, "the list file does not hold one line a slot");
    // An empty line shows up either as two newlines in a row or as a newline at the very start.
    fuzz::Check(text.find("\n\n") == std::string::npos && (text.empty() || text[0] != '\n'), NAME,
                "the list file holds an empty line");
}
}  // namespace

int FuzzListFile(const uint8_t *data, size_t size) {
    fuzz::RamuletUp();
    // Every lookup of the model cross-checked against a scan of its tables on a sampled share.
    std::optional<fuzz::NoIndexCrossCheck> fast;
    if (!fuzz::Sampled(data, size, INDEX_SHARE)) fast.emplace();
    static const bool sources = [] {
        putSource("a.c", "int main(void)\n{\n    helper();\n    other(1);\n}\nint helper(void)\n{\n}\n");
        putSource("b.c", "int other(int x)\n{\n    printf(\"%d\", x);\n}\n");
        return true;
    }();
    (void)sources;
    fuzz::InScratch here;
    std::string text = fuzz::Confined(data, size);
    fuzz::WriteFile("list.rm", reinterpret_cast<const uint8_t *>(text.data()), text.size());
    defineModules();
    clearSlots();
    {
        fuzz::QuietStderr quiet;
        std::string list = "list.rm";
        fuzz::Check(LoadFileList(list.data()) == 0, NAME, "an existing list file did not load");
        checkSlotsAndListFile();
        list = "list.rm";
        LONG stats = ComputeStats(list.data());
        fuzz::Check(stats == 0 || stats == -2 || stats == -3, NAME, "ComputeStats result not specified");
        list = "list.rm";
        CallScan(list.data());
        fuzz::Check(StkIndex == 0, NAME, "the stack changed");
        fuzz::CheckModel(NAME, true);
    }
    clearSlots();
    fuzz::ResetAndCheckModel(NAME);
    return 0;
}
