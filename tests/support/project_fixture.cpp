// project_fixture.cpp: the build and profile steps as the commands run them, and the
// scratch-project fixture around them.
#include <filesystem>

#include "tests/support/engine_support.h"

namespace testsupport {

// Runs the build and profile steps with their stderr output captured, and gives each test of the
// fixture a scratch directory and a program window to run them in. A test writes its files,
// builds, then profiles; both steps pass the same two names, funcs.txt and ramula.rm. These names
// are relative, so they land in the scratch directory only because SetUp changes into it.
LONG buildFunctions(const std::string &funcs, const std::string &list, const std::vector<std::string> &lines,
                    const std::string &scanner, std::string *err, LONG count) {
    testsupport::writeFile(list, joinLines(lines));
    auto f = writable(funcs), l = writable(list), s = writable(scanner);
    // A negative count means one per list line, so three lines give 3; 0 or more is passed on even
    // when it differs from the list.
    if (count < 0) count = static_cast<LONG>(lines.size());
    return withStderrCaptured(err, [&] { return BuildFuncs(f.data(), count, l.data(), s.data()); });
}

ProfileRun runProfile(const std::string &funcs, const std::string &list, const ProfileSettings &settings) {
    // Each routine gets a copy of its own: they take writable names.
    auto f = writable(funcs), statsList = writable(list), runList = writable(list), out = writable(settings.output),
         suffix = writable(settings.suffix), target = writable(settings.target);
    ProfileRun run{0, 0, ""};
    // One capture spans all three calls, so err holds the messages of each; stats leaves the
    // lambda by reference, the result as its return value.
    run.result = withStderrCaptured(&run.err, [&] {
        ReadInDefinedFuncs(f.data());
        run.stats = ComputeStats(statsList.data());
        return Ramulet(runList.data(), out.data(), suffix.data(), target.data(), settings.length, settings.width,
                       settings.right, settings.left, settings.statsOnly);
    });
    return run;
}

void ProjectTest::SetUp() {
    ResetModel();
    window = openProgramWindow();
    dir = makeTempDir(prefix_);
    ASSERT_FALSE(dir.empty());
    previousDir = std::filesystem::current_path();
    std::filesystem::current_path(dir);
}

void ProjectTest::TearDown() {
    // The working directory belongs to the whole process, so it is put back before the scratch
    // directory is deleted.
    std::filesystem::current_path(previousDir);
    ResetModel();
    closeProgramWindow(window);
    std::filesystem::remove_all(dir);
}

void ProjectTest::writeFile(const std::string &name, const std::string &content) const {
    std::filesystem::path p(name);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
    testsupport::writeFile(name, content);
}

void ProjectTest::writeFiles(const Files &files) const {
    for (const auto &[name, content] : files) writeFile(name, content);
}

LONG ProjectTest::build(const std::vector<std::string> &listLines) {
    return buildFunctions("funcs.txt", "ramula.rm", listLines, scanner_, &err);
}

LONG ProjectTest::profile(const std::string &output, LONG length, LONG width, LONG right, LONG left,
                          BOOL statsOnly, const std::string &target) {
    ProfileRun run = runProfile("funcs.txt", "ramula.rm",
                                {output, ".diagram", target, length, width, right, left, statsOnly});
    err = run.err;
    statsResult = run.stats;
    // The suffix must equal the one passed above: output "out" is read back from out.diagram.
    report = readFile(output + ".diagram");
    return run.result;
}

}  // namespace testsupport
