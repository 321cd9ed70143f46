#!/usr/bin/env python3
# truth.py: the calls of a built project as the compiler saw them (GCC's -fcallgraph-info .ci
# files) against what Ramulet and cflow find; bench/truth runs it. Prints recall and precision
# on calls between the project's functions and on library calls, for each tool.
#
# A function is its name and the file of its definition (so two static functions of one name
# are two); a library function is its name alone. Callers defined in headers are left out (the
# compiler compiles a header's static inline in every file that includes it), as are calls of
# __builtin_* names and calls through pointers (GCC's __indirect_call).
import json
import os
import re
import subprocess
import sys


def absolute(base, path):
    return os.path.normpath(os.path.join(base, path))


def is_source(path):
    return path.endswith(".c")


NODE = re.compile(r'node: \{ title: "([^"]*)" label: "([^"\\]*)\\n([^"]*?):(\d+):\d+"( shape : ellipse)?')
EDGE = re.compile(r'edge: \{ sourcename: "([^"]*)" targetname: "([^"]*)"')


def compiler_pairs(database):
    """(caller, callee) pairs of the .ci files the database's objects left, each side a
    (file, name) key, a library callee ("", name)."""
    units = []
    defined = {}  # name -> the keys of its definitions in .c files, in database order
    for entry in database:
        directory = entry["directory"]
        output = entry.get("output") or entry["arguments"][entry["arguments"].index("-o") + 1]
        ci = os.path.splitext(absolute(directory, output))[0] + ".ci"
        if not os.path.exists(ci):
            continue
        nodes, edges = {}, []
        with open(ci, errors="replace") as f:
            for line in f:
                m = NODE.match(line)
                if m:
                    title, _, file, _, external = m.groups()
                    name = title.rsplit(":", 1)[-1]  # a static function's title is FILE:NAME
                    nodes[title] = None if external else (absolute(directory, file), name)
                    continue
                m = EDGE.match(line)
                if m:
                    edges.append(m.groups())
        for key in nodes.values():
            if key and is_source(key[0]):
                defined.setdefault(key[1], [])
                if key not in defined[key[1]]:
                    defined[key[1]].append(key)
        units.append((nodes, edges))
    pairs = set()
    for nodes, edges in units:
        for caller, callee in edges:
            if callee.rsplit(":", 1)[-1].startswith("__builtin_") or callee == "__indirect_call":
                continue
            caller_key = nodes.get(caller)
            if not caller_key or not is_source(caller_key[0]):
                continue  # not defined here, or a header's
            callee_key = nodes.get(callee)
            if callee_key is None:  # declared only: the linker's definition, else the library's
                name = callee.rsplit(":", 1)[-1]
                callee_key = defined[name][0] if name in defined else ("", name)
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


def score(truth, found):
    def part(pairs, library):
        return {p for p in pairs if (p[1][0] == "") == library}

    lines = []
    for library, label in ((False, "project"), (True, "library")):
        t, f = part(truth, library), part(found, library)
        hit = len(t & f)
        recall = 100.0 * hit / len(t) if t else 100.0
        precision = 100.0 * hit / len(f) if f else 100.0
        lines.append(f"{label} recall {recall:5.1f} % precision {precision:5.1f} % ({hit} of {len(t)} found, {len(f)} given)")
    return lines


def main():
    database_file, work = sys.argv[1], sys.argv[2]
    with open(database_file) as f:
        database = json.load(f)
    truth = compiler_pairs(database)
    project = sum(1 for p in truth if p[1][0])
    print(f"compiler: {len(truth)} caller -> callee pairs ({project} project, {len(truth) - project} library)")
    for name in sys.argv[3:]:
        kind, file, base = name.split("=", 2)
        if kind == "cflow":
            with open(file, errors="replace") as f:
                found = cflow_pairs(f.read(), base)
        else:
            found = ramulet_pairs(file, base)
        label = os.path.basename(file).rsplit(".", 1)[0]
        for line in score(truth, found):
            print(f"  {label:22} {line}")


if __name__ == "__main__":
    main()
