#!/usr/bin/env python3
"""validate_json.py SCHEMA FILE...: checks every JSON file against the JSON Schema (draft 7).

Prints the first error of a file that does not hold and ends with 1; 0 when all hold."""
import json
import sys

import jsonschema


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
    return 0


if __name__ == "__main__":
    sys.exit(main())
