#!/usr/bin/env python3
"""validate_json.py SCHEMA FILE...: checks every JSON file against the JSON Schema (draft 7), and
what a schema cannot say: every callers tree's nodes are numbered in order, the first is the top
(no parent), every other one comes after its parent, and a recursive node has no callers.

Prints the first error of a file that does not hold and ends with 1; 0 when all hold."""
import json
import sys

import jsonschema


def tree_error(document):
    """The first fault of a callers tree of the document, or None."""
    for t, tree in enumerate(document.get("callers_of", [])):
        nodes = tree["nodes"]
        for n, node in enumerate(nodes):
            where = f"callers_of/{t}/nodes/{n}"
            parent = node["parent"]
            if node["node"] != n:
                return f"node {node['node']} is number {n} of its tree at {where}"
            if (parent is None) != (n == 0):
                return f"only the first node has no parent at {where}"
            if parent is not None and parent >= n:
                return f"node {n} comes before its parent {parent} at {where}"
            if parent is not None and nodes[parent]["recursive"]:
                return f"node {n} is a caller of a recursive node at {where}"
        if nodes[0]["id"] != tree["id"]:
            return f"the tree of {tree['id']} starts at {nodes[0]['id']} at callers_of/{t}"
    return None


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft7Validator.check_schema(schema)
    validator = jsonschema.Draft7Validator(schema)
    for name in sys.argv[2:]:
        with open(name, encoding="utf-8") as f:
            document = json.load(f)
        error = next(iter(sorted(validator.iter_errors(document), key=lambda e: list(e.path))), None)
        if error is not None:
            print(f"{name}: {error.message} at {'/'.join(str(p) for p in error.path)}")
            return 1
        fault = tree_error(document)
        if fault is not None:
            print(f"{name}: {fault}")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
