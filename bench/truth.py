#!/usr/bin/env python3
# truth.py RAMULET DATABASE OUT PROJECT...: the calls of built projects as the compiler saw them
# (GCC's -fcallgraph-info .ci files) against what Ramulet and cflow find; bench/truth runs it.
# A project is the database's entries compiled in one directory named PROJECT whose output is
# an object file. For each project, in OUT/PROJECT, Ramulet and cflow are run on its files;
# then a table of recall and precision on calls between the project's functions and on
# library calls, for each tool and project, and pooled over the projects; each tool's misses
# and wrong extras are written beside its output (OUT/PROJECT/TOOL.missed, .extra). With TIMES=N (N > 0)
# in the environment, the wall time of Ramulet --compile-commands and cflow --cpp on each
# project's files, run in turn N times, medians.
#
# A function is its name and the file of its definition (so two static functions of one name
# are two); a library function is its name alone. Callers defined in headers are left out (the
# compiler compiles a header's static inline in every file that includes it), as are calls of
# __builtin_* names and calls through pointers (GCC's __indirect_call). A function the compiler
# names otherwise is taken by its C name: an assembler name ("*__isoc99_sscanf" for sscanf), a
# local alias ("f.localalias"); a function with external linkage defined in a header that one
# file includes (the definitions of a .h compiled into one object) is that header's. A function
# the compiler places in a file that is not there (a generated source's "#line 1 \"t.c\"", t.c
# lying elsewhere) is the source's.
import collections
import json
import os
import re
import shlex
import statistics
import subprocess
import sys
import time


def absolute(base, path):
    return os.path.normpath(os.path.join(base, path))


def is_source(path):
    return path.endswith(".c")


def words_of(entry):
    return entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])


def output_of(entry):
    if entry.get("output"):
        return absolute(entry["directory"], entry["output"])
    words = words_of(entry)
    return absolute(entry["directory"], words[words.index("-o") + 1])


def ci_of(entry):
    return os.path.splitext(output_of(entry))[0] + ".ci"


def preprocessor_options(entry):
    """The entry's -I, -D and -U options, each as a pair of words."""
    words, options = words_of(entry), []
    for i, w in enumerate(words):
        if w in ("-I", "-D", "-U") and i + 1 < len(words):
            options += [w, words[i + 1]]
        elif w[:2] in ("-I", "-D", "-U") and len(w) > 2:
            options += [w[:2], w[2:]]
    return options


def include_options(options):
    """The -I pairs of options: all that a run without a preprocessor takes."""
    return [w for i in range(0, len(options), 2) if options[i] == "-I" for w in options[i:i + 2]]


NODE = re.compile(r'node: \{ title: "([^"]*)" label: "([^"\\]*)\\n([^"]*?):(\d+):\d+"( shape : ellipse)?')
EDGE = re.compile(r'edge: \{ sourcename: "([^"]*)" targetname: "([^"]*)"')


def compiler_pairs(entries):
    """(caller, callee) pairs of the .ci files the entries' objects left, each side a
    (file, name) key, a library callee ("", name)."""
    units = []
    defined = {}  # name -> the keys of its definitions in .c files, in database order
    in_headers = {}  # name -> the key of its first definition with external linkage in a header
    for entry in entries:
        directory = entry["directory"]
        nodes, edges, labels = {}, [], {}
        with open(ci_of(entry), errors="replace") as f:
            for line in f:
                m = NODE.match(line)
                if m:
                    title, label, file, _, external = m.groups()
                    name = title.rsplit(":", 1)[-1]  # a static function's title is FILE:NAME
                    if title.startswith("*"):  # an assembler name ("*__isoc99_sscanf"): the C name
                        labels[title] = name = label
                    file = absolute(directory, file)
                    if not os.path.exists(file):  # a "#line" naming a template that lies elsewhere
                        file = absolute(directory, entry["file"])
                    nodes[title] = None if external else (file, name)
                    if not external and ":" not in title and not is_source(file):
                        in_headers.setdefault(name, nodes[title])
                    continue
                m = EDGE.match(line)
                if m:
                    edges.append(m.groups())
        for key in nodes.values():
            if key and is_source(key[0]):
                defined.setdefault(key[1], [])
                if key not in defined[key[1]]:
                    defined[key[1]].append(key)
        units.append((nodes, edges, labels))
    pairs = set()
    for nodes, edges, labels in units:
        for caller, callee in edges:
            if callee.rsplit(":", 1)[-1].startswith("__builtin_") or callee == "__indirect_call":
                continue
            caller_key = nodes.get(caller)
            if not caller_key or not is_source(caller_key[0]):
                continue  # not defined here, or a header's
            if callee.endswith(".localalias"):  # the compiler's alias of a function for its own calls
                callee = callee[: -len(".localalias")]
            callee_key = nodes.get(callee)
            if callee_key is None:  # declared only: the linker's definition, else the library's
                name = labels.get(callee, callee.rsplit(":", 1)[-1])
                callee_key = defined[name][0] if name in defined else in_headers.get(name, ("", name))
            pairs.add((caller_key, callee_key))
    return pairs


def ramulet_pairs(json_file, base):
    with open(json_file) as f:
        graph = json.load(f)
    modules = [(absolute(base, m["path"]), m.get("header", False)) for m in graph["modules"]]
    functions = graph["functions"]

    def key(fn):
        return ("", fn["name"]) if fn["library"] else (modules[fn["module"]][0], fn["name"])

    pairs = set()
    for fn in functions:
        if fn["library"] or not is_source(modules[fn["module"]][0]):
            continue
        for call in fn["calls"]:
            pairs.add((key(fn), key(functions[call["id"]])))
    return pairs


ROOT = re.compile(r"^(\S+)\(\) <.* at (.*):(\d+)>(?: \(R\))?:?$")
CHILD = re.compile(r"^    (\S+)\(\)")
# What cflow takes for a call that is none: the compiler's own names and keywords.
NOT_CALLS = {"__extension__", "__alignof__", "__alignof", "_Alignof", "__attribute__", "__typeof__", "typeof",
             "__typeof", "__asm__", "asm", "_Static_assert", "__builtin_offsetof", "__builtin_va_arg"}


def cflow_pairs(text, base):
    """The pairs of cflow's output of one file after the other (-A -A -d 2: each function with
    its callees), a callee resolved as the linker would: the caller's file's own definition,
    else the first in a .c file, else the library's."""
    definitions = {}  # name -> the files defining it, in the output's order
    callers = []
    for line in text.splitlines():
        m = ROOT.match(line)
        if m:
            name, file = m.group(1), absolute(base, m.group(2))
            definitions.setdefault(name, [])
            if file not in definitions[name]:
                definitions[name].append(file)
            callers.append([(file, name), []])
            continue
        m = CHILD.match(line)
        if m and callers:
            callers[-1][1].append(m.group(1))
    pairs = set()
    for (file, name), callees in callers:
        if not is_source(file):
            continue
        for callee in callees:
            if callee in NOT_CALLS or callee.startswith("__builtin_"):
                continue
            files = [f for f in definitions.get(callee, []) if is_source(f) or f == file]
            target = file if file in files else (files[0] if files else "")
            pairs.add(((file, name), (target, callee)))
    return pairs


def counts(truth, found):
    """(hits, true pairs, pairs given) for project calls, library calls and all."""
    def part(pairs, library):
        return pairs if library is None else {p for p in pairs if (p[1][0] == "") == library}

    return [(len(part(truth, lib) & part(found, lib)), len(part(truth, lib)), len(part(found, lib)))
            for lib in (False, True, None)]


def write_differences(out, tool, truth, found):
    """OUT/TOOL.missed and OUT/TOOL.extra: the pairs the tool missed and the ones it gave that
    the compiler did not, one "caller-file caller -> callee-file callee" a line, sorted."""
    stem = os.path.join(out, tool.replace(" ", "").replace("-", ""))
    for suffix, pairs in ((".missed", truth - found), (".extra", found - truth)):
        with open(stem + suffix, "w") as f:
            for (cfile, caller), (efile, callee) in sorted(pairs):
                f.write(f"{cfile} {caller} -> {efile or '(library)'} {callee}\n")


def percent(part, whole):
    return 100.0 * part / whole if whole else 100.0


def quiet(command, cwd, out=None):
    with open(out, "w") if out else open(os.devnull, "w") as sink:
        return subprocess.run(command, cwd=cwd, stdout=sink, stderr=subprocess.DEVNULL).returncode


class Project:
    def __init__(self, name, entries, out):
        self.name, self.entries, self.out = name, entries, out
        self.directory = entries[0]["directory"]
        self.sources = [absolute(e["directory"], e["file"]) for e in entries]
        os.makedirs(out, exist_ok=True)
        with open(os.path.join(out, "compile_commands.json"), "w") as f:
            json.dump(entries, f, indent=1)
        # The options most of its files are given (a project gives a few files more -D).
        common = collections.Counter(tuple(preprocessor_options(e)) for e in entries)
        self.options = list(common.most_common(1)[0][0])
        self.cflow_cpp = ["cflow", "--cpp"] + self.options + ["-i", "_", "-A", "-A", "-d", "2"] + self.sources


RAMULET_RUNS = [  # name, options before the sources (None: --compile-commands, no sources)
    ("plain", lambda p: []),
    ("plain -I", lambda p: include_options(p.options)),
    ("--cpp", lambda p: ["--cpp"] + p.options),
    ("--compile-commands", None),
]
TOOLS = [name for name, _ in RAMULET_RUNS] + ["cflow", "cflow --cpp"]


def ramulet_command(ramulet, project, run, output):
    name, options = run
    words = [ramulet, "--batch", "--stats-only", "--roots", "all", "-o", output + ".report", "--json", output]
    return words + (["--compile-commands", project.out] if options is None else options(project) + project.sources)


def measure(ramulet, project):
    """The pairs each tool finds on the project."""
    found = {}
    for run in RAMULET_RUNS:
        output = os.path.join(project.out, run[0].replace(" ", "").replace("-", "") + ".json")
        status = quiet(ramulet_command(ramulet, project, run, output), project.directory)
        if status not in (0, 5):
            print(f"  (Ramulet {run[0]} ended with status {status})")
        found[run[0]] = ramulet_pairs(output, project.directory) if os.path.exists(output) else set()
    # cflow one file at a time: read together, its one table of names mixes the files' statics.
    for tool, cpp in (("cflow", False), ("cflow --cpp", True)):
        text = []
        for entry, source in zip(project.entries, project.sources):
            options = ["--cpp"] + preprocessor_options(entry) if cpp else []
            result = subprocess.run(["cflow"] + options + ["-i", "_", "-A", "-A", "-d", "2", source],
                                    cwd=project.directory, capture_output=True, text=True, errors="replace")
            text.append(result.stdout)
        found[tool] = cflow_pairs("\n".join(text), project.directory)
    return found


def row(label, figures):
    cells = []
    for hit, true, given in figures:
        cells.append(f"{percent(hit, true):5.1f} {percent(hit, given):5.1f}")
    return f"  {label:20} " + "   ".join(cells)


def timed(command, cwd):
    start = time.monotonic()
    quiet(command, cwd)
    return time.monotonic() - start


def main():
    ramulet, database_file, out = os.path.abspath(sys.argv[1]), sys.argv[2], os.path.abspath(sys.argv[3])
    with open(database_file) as f:
        database = json.load(f)
    pooled = {tool: [[0, 0, 0] for _ in range(3)] for tool in TOOLS}
    projects = []
    for name in sys.argv[4:]:
        entries = [e for e in database if os.path.basename(e["directory"]) == name and is_source(e["file"])
                   and output_of(e).endswith(".o") and os.path.exists(ci_of(e))]
        project = Project(name, entries, os.path.join(out, name))
        projects.append(project)
        truth = compiler_pairs(entries)
        inside = sum(1 for p in truth if p[1][0])
        print(f"{name}: {len(entries)} files, the compiler's {len(truth)} caller -> callee pairs "
              f"({inside} project, {len(truth) - inside} library)")
        print(f"  {'recall precision %':20} {'project':11}   {'library':11}   {'all':11}")
        found = measure(ramulet, project)
        for tool in TOOLS:
            figures = counts(truth, found[tool])
            write_differences(project.out, tool, truth, found[tool])
            for total, figure in zip(pooled[tool], figures):
                for i in range(3):
                    total[i] += figure[i]
            print(row(tool, figures))
    print(f"pooled ({', '.join(p.name for p in projects)}):")
    print(f"  {'recall precision %':20} {'project':11}   {'library':11}   {'all':11}")
    for tool in TOOLS:
        print(row(tool, pooled[tool]))
    runs = int(os.environ.get("TIMES", "0"))
    if runs <= 0:
        return
    print(f"wall seconds, median of {runs} (Ramulet --compile-commands, cflow --cpp), {os.cpu_count()} processors:")
    for project in projects:
        output = os.path.join(project.out, "timed.json")
        ours = ramulet_command(ramulet, project, RAMULET_RUNS[-1], output)
        a, b = [], []
        for _ in range(runs):
            a.append(timed(ours, project.directory))
            b.append(timed(project.cflow_cpp, project.directory))
        ma, mb = statistics.median(a), statistics.median(b)
        print(f"  {project.name:20} {ma:7.2f} {mb:7.2f}  ratio {ma / mb:5.2f}")


if __name__ == "__main__":
    main()
